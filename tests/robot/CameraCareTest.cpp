#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "robot/RobotFixture.h"

namespace {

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
        EXPECT_GE(y, last - 1e-5f) << "z " << z;
        EXPECT_LT(y - last, 0.03f) << "a jump at z " << z;
        last = y;
    }
}

TEST(CameraCare, FadeByDistance) {
    struct Case {
        float distance, expected;
    } cases[] = {{-1, 0}, {0.35f, 0}, {0.975f, 0.5f}, {1.6f, 1}, {5, 1}};
    for (const Case& c : cases) EXPECT_NEAR(HeroCamera::FadeFor(c.distance, 0.35f, 1.6f), c.expected, 1e-4f);
    float last = 0;
    for (float d = 0.35f; d <= 1.6f; d += 0.05f) {
        const float a = HeroCamera::FadeFor(d, 0.35f, 1.6f);
        EXPECT_GE(a, last);
        last = a;
    }
    EXPECT_EQ(HeroCamera::FadeFor(1, 2, 2), 0) << "an empty band is a step, not a division by zero";
}

TEST_F(RobotTest, TheLensSweepStopsShortOfAWallAndLeavesOneItStartsAgainst) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->localPosition = {0, 2, -2.5f};
    wall->AddComponent<BoxCollider>()->size = {10, 10, 0.2f};
    GameObject* side = GameObject::Create("Side");
    side->transform()->localPosition = {0.45f, 2, 10};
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
        EXPECT_FALSE(SphereTouchesSomething(got, r - 0.01f)) << c.what;
        EXPECT_LE(Vec3::Distance(c.from, got), Vec3::Distance(c.from, c.wanted) + 1e-4f) << c.what;
    }
    EXPECT_NEAR(HeroCamera::ClearPlace({-3, 2, 0}, {-3, 2, 2}, r, ~(1 << 8), body).z, 2, 1e-4f)
        << "nothing in the way: where it was wanted";
    EXPECT_GT(HeroCamera::ClearPlace({0, 2, 0}, {0, 2, -5}, r, ~(1 << 8), body).z, -2.4f + r - 0.02f);
}

/// The robot with a lens on its camera and a body part to fade.
class LensTest : public RobotTest {
protected:
    Camera* lens = nullptr;
    MeshRenderer* part = nullptr;
    std::shared_ptr<Material> paint;

    void SetUp() override {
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
        ctrl->model = model->transform();
        follow->Start();
        Frames(30);
    }

    float LensClearance() const { return HeroCamera::NearPlaneRadius(*lens) - 0.01f; }
};

TEST_F(LensTest, AWallCloseBehindLiftsTheLensOverTheRobotAndFadesIt) {
    ASSERT_EQ(follow->robotAlpha, 1);
    EXPECT_EQ(part->material, paint) << "nothing faded at a normal distance";
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->localPosition = {0, 2, -0.9f};
    wall->AddComponent<BoxCollider>()->size = {10, 10, 0.2f};
    Frames(1);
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
    EXPECT_NEAR(glm::dot(shifted - centred, lens->transform()->right()), 0.8f, 0.02f);
    EXPECT_NEAR(glm::dot(forward, lens->transform()->forward()), 1, 1e-5f) << "the view turns not";
}

}  // namespace
