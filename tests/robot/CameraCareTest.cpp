/*
 * Tests the hero camera first as plain functions and then as a running whole. The early tests feed
 * static helpers with chosen points and numbers: staying clear of the body's box, fading, limiting
 * the pitch while climbing, and sweeping a sphere past colliders. LensTest then builds a real lens
 * and a visible torso on the robot and lets the view settle. Its tests bring in an obstacle, a
 * movement or a kill, run frames, and compare the lens with where it was; several also end the
 * disturbance and expect the chase view back.
 */
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlayerOptions.h"
#include "robot/RobotFixture.h"

namespace {

// Tells whether a solid collider overlaps the sphere. The mask leaves out layer 8, and triggers do
// not count as obstacles.
bool SphereTouchesSomething(const Vector3& p, float radius) {
    for (Collider* c : Physics::OverlapSphere(p, radius, ~(1 << 8), QueryTriggerInteraction::Ignore))
        if (!c->isTrigger) return true;
    return false;
}

TEST(CameraCare, RisingOverTheBody) {
    const Bounds body = Bounds::FromMinMax({-0.5f, 0, -0.5f}, {0.5f, 2.5f, 0.5f});
    const float r = 0.4f;
    struct Case {
        const char* what;
        Vector3 p;
        bool under;
        Vector3 expected;
    } cases[] = {
        {"far behind: kept", {0, 2, -2}, false, {0, 2, -2}},
        {"behind, coming in: rising", {0, 2, -1.2f}, false, {0, 2 + 0.9f * 0.784f, -1.2f}},
        {"behind, within reach: a radius over the top", {0, 2, -0.7f}, false, {0, 2.9f, -0.7f}},
        {"inside: a radius over the top", {0, 2, 0}, false, {0, 2.9f, 0}},
        {"inside, below wanted: a radius under the bottom", {0, 2, 0}, true, {0, -0.4f, 0}},
        {"over it already: kept", {0, 3, 0}, false, {0, 3, 0}},
        {"under it already: kept", {0, -1, 0}, false, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 got = HeroCamera::ClearOfBody(c.p, body, r, c.under, 1.0f);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f) << c.what;
        // A point that starts nearer than the radius must end at least a radius away. The others
        // may keep their place or be part-way up.
        if (HeroCamera::DistanceTo(body, c.p) < r) {
            EXPECT_GE(HeroCamera::DistanceTo(body, got), r - 1e-4f) << c.what;
        }
    }
}

TEST(CameraCare, ComingInOverTheBodyHasNoJump) {
    // A camera pulled in step by step must glide up over the robot, never pop.
    const Bounds body = Bounds::FromMinMax({-0.5f, 0, -0.5f}, {0.5f, 2.5f, 0.5f});
    float last = HeroCamera::ClearOfBody({0, 2, -3}, body, 0.4f, false, 1.0f).y;
    for (float z = -3; z <= 0; z += 0.01f) {
        const float y = HeroCamera::ClearOfBody({0, 2, z}, body, 0.4f, false, 1.0f).y;
        // Height may not fall on the way in; the small slack covers float rounding.
        EXPECT_GE(y, last - 1e-5f) << "z " << z;
        // The steepest part of the smoothstep rises 1.5 * 0.9 = 1.35 per unit, about 0.0135 for a
        // step of 0.01, so 0.03 leaves room for the curve but not for a pop.
        EXPECT_LT(y - last, 0.03f) << "a jump at z " << z;
        last = y;
    }
}

TEST(CameraCare, FadeByDistance) {
    struct Case {
        float distance, expected;
    } cases[] = {{-1, 0}, {0.35f, 0}, {0.975f, 0.5f}, {1.6f, 1}, {5, 1}};
    for (const Case& c : cases) EXPECT_NEAR(HeroCamera::FadeFor(c.distance, 0.35f, 1.6f), c.expected, 1e-4f);
    // Beyond the sample points, the fade must never go down as the distance grows.
    float last = 0;
    for (float d = 0.35f; d <= 1.6f; d += 0.05f) {
        const float a = HeroCamera::FadeFor(d, 0.35f, 1.6f);
        EXPECT_GE(a, last);
        last = a;
    }
    EXPECT_EQ(HeroCamera::FadeFor(1, 2, 2), 0) << "an empty band is a step, not a division by zero";
}

// Negative pitch looks up, and the limit of 12 applies to that side. The blend mixes the aim's
// pitch with the limited one: from -50, half way to -12 is -31. A blend of 2 acts like 1 and does
// not overshoot the limit.
TEST(CameraCare, ClimbPitch) {
    struct Case {
        float pitch, blend, expected;
    } cases[] = {
        {-50, 1, -12},                  // looking steeply up: held at the limit
        {-50, 0, -50},                  // not climbing: the aim's own pitch
        {-50, 0.5f, -31}, {-8, 1, -8},  // within the limit: untouched
        {20, 1, 20},                    // looking down: untouched
        {-50, 2, -12},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(HeroCamera::ClimbPitch(c.pitch, 12, c.blend), c.expected, 1e-4f) << c.pitch << " " << c.blend;
}

TEST_F(RobotTest, TheLensSweepStopsShortOfAWallAndLeavesOneItStartsAgainst) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->localPosition = {0, 2, -2.5f};
    // The wall is 0.2 thick around z -2.5, so the face towards the robot is at z -2.4.
    wall->AddComponent<BoxCollider>()->size = {10, 10, 0.2f};
    GameObject* side = GameObject::Create("Side");
    side->transform()->localPosition = {0.45f, 2, 10};
    // This box's near face is at x 0.35. A sphere of radius 0.3 starting at x 0 has just 0.05 to
    // spare, and the wanted place at x 0.5 lies inside the box.
    side->AddComponent<BoxCollider>()->size = {0.2f, 10, 10};
    Frames(1);
    const float r = 0.3f;
    struct Case {
        const char* what;
        Vector3 from, wanted;
    } cases[] = {
        {"through a wall", {0, 2, 0}, {0, 2, -5}},
        {"sideways into a wall", {0, 2, 10}, {0.5f, 2, 8}},
        {"open way", {-3, 2, 0}, {-3, 2, 2}},
    };
    for (const Case& c : cases) {
        const Vector3 got = HeroCamera::ClearPlace(c.from, c.wanted, r, ~(1 << 8), body);
        // The test sphere is 0.01 smaller than the swept one, so resting right against a surface
        // does not count as touching it.
        EXPECT_FALSE(SphereTouchesSomething(got, r - 0.01f)) << c.what;
        // The sweep may shorten the way but must not carry the lens farther from its start than
        // was asked.
        EXPECT_LE(Vec3::Distance(c.from, got), Vec3::Distance(c.from, c.wanted) + 1e-4f) << c.what;
    }
    EXPECT_NEAR(HeroCamera::ClearPlace({-3, 2, 0}, {-3, 2, 2}, r, ~(1 << 8), body).z, 2, 1e-4f)
        << "nothing in the way: where it was wanted";
    // The sphere's centre has to stop a radius before the face at -2.4, at about -2.1; 0.02 is
    // allowed for the sweep's precision.
    EXPECT_GT(HeroCamera::ClearPlace({0, 2, 0}, {0, 2, -5}, r, ~(1 << 8), body).z, -2.4f + r - 0.02f);
}

/// The robot with a lens on its camera and a body part to fade.
class LensTest : public RobotTest {
protected:
    Camera* lens = nullptr;
    MeshRenderer* part = nullptr;
    std::shared_ptr<Material> paint;

    void SetUp() override {
        // The base setup comes first, because the engine, camera, robot and follow objects used
        // below come from it.
        RobotTest::SetUp();
        GameObject* lensObject = engine.CreateObject("Lens", camera->transform());
        lens = lensObject->AddComponent<Camera>();
        lens->nearClipPlane = 0.2f;
        GameObject* model = engine.CreateObject("Model", robotObject->transform());
        part = engine.CreateObject("Torso", model->transform())->AddComponent<MeshRenderer>();
        part->mesh = Mesh::Primitive("box");
        part->transform()->localPosition = {0, 1.5f, 0};
        paint = Material::Create("Paint", Color{0.8f, 0.2f, 0.2f, 1});
        part->material = paint;
        // The model is linked before Start is called by hand, and the 30 frames then bring the
        // camera to rest, so tests can take the current pose as the normal chase view.
        ctrl->model = model->transform();
        follow->Start();
        Frames(30);
    }

    // Radius of the sphere that must be free around the lens for its near plane to stay out of
    // walls, less 0.01 so that mere contact passes.
    float LensClearance() const { return HeroCamera::NearPlaneRadius(*lens) - 0.01f; }

    /// The lens's pitch in degrees, positive looking down.
    float LensPitch() const {
        const Vector3 f = lens->transform()->forward();
        // Measured against the horizontal length, so yaw has no effect. A forward of (0, -1, 1)
        // gives 45, looking down.
        return -std::atan2(f.y, std::hypot(f.x, f.z)) * Mathf::Rad2Deg;
    }

    /// A box with a renderer standing at `at`, as an enemy would.
    GameObject* Enemy(const Vector3& at) {
        GameObject* e = GameObject::Create("Enemy");
        e->transform()->localPosition = at;
        // The enemy has a mesh but no collider, so it can be framed without blocking a sweep or a
        // line of sight.
        auto* r = engine.CreateObject("Body", e->transform())->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive("box");
        r->transform()->localPosition = {0, 1, 0};
        r->material = paint;
        return e;
    }
};

TEST_F(LensTest, AWallCloseBehindLiftsTheLensOverTheRobotAndFadesIt) {
    ASSERT_EQ(follow->robotAlpha, 1);
    EXPECT_EQ(part->material, paint) << "nothing faded at a normal distance";
    GameObject* wall = GameObject::Create("Wall");
    // The near face is at z -0.8, too close behind the robot for the usual distance, so the camera
    // has to go up instead of merely in.
    wall->transform()->localPosition = {0, 2, -0.9f};
    wall->AddComponent<BoxCollider>()->size = {10, 10, 0.2f};
    Frames(1);
    // Kept after one frame to compare with the value 30 frames later, which shows that the fade is
    // gradual.
    const float first = follow->robotAlpha;
    Frames(30);
    const Vector3 p = lens->transform()->position();
    EXPECT_FALSE(SphereTouchesSomething(p, LensClearance())) << "the near plane is out of the wall";
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(p + Vector3{0, 0.001f, 0}, Vec3::down, hit, 0.0f)) << "not in the robot";
    EXPECT_GT(p.y, 2.0f) << "over the robot's head";
    EXPECT_LT(first, 1);
    EXPECT_GT(first, follow->robotAlpha) << "fading over frames, not at once";
    EXPECT_LT(follow->robotAlpha, 0.5f);
    // Fading swaps in another material on the part. The paint may be shared with other objects, as
    // Enemy does, so changing its alpha would fade those as well.
    ASSERT_NE(part->material, paint);
    EXPECT_TRUE(part->material->transparent());
    EXPECT_EQ(paint->color.a, 1) << "the shared paint is left alone";

    Object::Destroy(wall);
    Frames(120);
    EXPECT_EQ(follow->robotAlpha, 1);
    EXPECT_EQ(part->material, paint) << "the robot's own material back once whole";
}

TEST_F(LensTest, ShoulderOffsetMovesTheLensSidewaysOnly) {
    const Vector3 centred = lens->transform()->position();
    const Vector3 forward = lens->transform()->forward();
    follow->shoulderOffset = 0.8f;
    Frames(1);
    const Vector3 shifted = lens->transform()->position();
    EXPECT_NEAR(Vec3::Distance(centred, shifted), 0.8f, 0.02f);
    // The distance and the part along the lens's right axis are both 0.8, which leaves nothing for
    // a move up or forward.
    EXPECT_NEAR(glm::dot(shifted - centred, lens->transform()->right()), 0.8f, 0.02f);
    EXPECT_NEAR(glm::dot(forward, lens->transform()->forward()), 1, 1e-5f) << "the view turns not";
}

TEST_F(LensTest, WhileTheRobotRisesTheViewKeepsTheHorizonAndTheAimKeepsSteering) {
    Fly();
    follow->yAngl = -45;
    for (int i = 0; i < 120; ++i) {
        // Set again before each frame, so that gravity and the flight controller cannot wear the
        // climb down.
        body->SetVelocity({0, 6, 0});
        Frames(1);
    }
    EXPECT_NEAR(LensPitch(), -follow->climbLookUp, 0.5f) << "looking up no more than the limit";
    EXPECT_TRUE(follow->ViewDiffersFromAim());
    // The aim is read apart from the lens: the view is held at the limit while the aim must still
    // be at -45.
    const Vector3 aim = follow->AimForward();
    EXPECT_NEAR(-std::atan2(aim.y, std::hypot(aim.x, aim.z)) * Mathf::Rad2Deg, -45, 0.5f)
        << "the aim, which flight follows, keeps the player's pitch";

    // Hovering: the view eases back to the aim.
    for (int i = 0; i < 120; ++i) {
        body->SetVelocity({0, 0, 0});
        Frames(1);
    }
    EXPECT_NEAR(LensPitch(), -45, 0.5f);
    EXPECT_FALSE(follow->ViewDiffersFromAim());
}

TEST_F(LensTest, AVanBetweenTheLensAndTheRobotRaisesTheLensUntilTheRobotShows) {
    // The game's own camera: high enough that its obstacle line passes over a van's roof.
    follow->heroHeight = 2.6f;
    follow->desDist = 6.5f;
    follow->yAngl = 8;
    Frames(120);
    const Vector3 before = lens->transform()->position();
    // Between the two, below that line: it hides the robot's legs from the chase view.
    GameObject* van = GameObject::Create("Van");
    van->transform()->localPosition = {0, 1, -3};
    // The roof is at y 2 and the box spans z -3.5 to -2.5, between the robot and the lens.
    van->AddComponent<BoxCollider>()->size = {6, 2, 1};
    Frames(90);
    const Vector3 p = lens->transform()->position();
    EXPECT_GT(p.y, before.y + 0.4f) << "risen over the van";
    EXPECT_GT(follow->peek, 0);
    EXPECT_FALSE(SphereTouchesSomething(p, LensClearance()));
    EXPECT_GT(LensPitch(), 5) << "turned down at the robot";
    RaycastHit hit;
    const Vector3 legs = robotObject->transform()->position() + Vector3{0, 0.7f, 0};
    // The line may end on the robot's own body. A hit on anything else means that the view of the
    // legs is blocked.
    EXPECT_FALSE(Physics::Linecast(p, legs, hit, ~(1 << 8), QueryTriggerInteraction::Ignore) &&
                 hit.rigidbody.get() != body)
        << "the robot in view";

    Object::Destroy(van);
    Frames(120);
    EXPECT_EQ(follow->peek, 0);
    EXPECT_NEAR(Vec3::Distance(lens->transform()->position(), before), 0, 0.05f) << "back where it was";
}

TEST_F(LensTest, TheLastKillIsFramedForItsSecondsThenTheChaseViewComesBack) {
    const Vector3 chase = lens->transform()->position();
    GameObject* enemy = Enemy({6, 0, 12});
    follow->FrameKill(enemy, 1.0f);
    ASSERT_TRUE(follow->FramingKill());
    Frames(1);
    KillShot::Lens l;
    // The check uses the real lens's field of view and aspect, so "in picture" means what this
    // camera would show.
    l.fieldOfView = lens->fieldOfView;
    l.aspect = lens->aspect();
    const Vector3 eye = lens->transform()->position();
    // Tested after a single frame: the kill shot is a cut, not a glide from the chase view.
    EXPECT_GT(Vec3::Distance(eye, chase), 2) << "cut away from the chase view";
    EXPECT_TRUE(KillShot::InPicture(eye, lens->transform()->rotation(), {0, 1.2f, 0}, l, 0));
    EXPECT_TRUE(KillShot::InPicture(eye, lens->transform()->rotation(), {6, 1, 12}, l, 0));
    EXPECT_FALSE(SphereTouchesSomething(eye, LensClearance()));
    EXPECT_EQ(follow->robotAlpha, 1);
    Frames(50);  // one game second
    EXPECT_FALSE(follow->FramingKill());
    EXPECT_NEAR(Vec3::Distance(lens->transform()->position(), chase), 0, 0.05f) << "back behind the robot";
}

TEST_F(LensTest, NoKillShotWhenSwitchedOffOrUnderReducedMotion) {
    GameObject* enemy = Enemy({6, 0, 12});
    follow->killShot = false;
    follow->FrameKill(enemy, 1.0f);
    EXPECT_FALSE(follow->FramingKill()) << "switched off";
    // Switched back on so that reduced motion is the one reason left for the next refusal.
    follow->killShot = true;
    PlayerOptions::Current().reduceMotion = true;
    follow->FrameKill(enemy, 1.0f);
    // The options are shared state, so the flag is put back at once; otherwise it would also
    // explain the refusal of the null enemy below.
    PlayerOptions::Current().reduceMotion = false;
    EXPECT_FALSE(follow->FramingKill()) << "the player asked for a steady view";
    follow->FrameKill(nullptr, 1.0f);
    EXPECT_FALSE(follow->FramingKill()) << "nobody to show";
}

}  // namespace
