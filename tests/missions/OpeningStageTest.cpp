/*
 * Checks the staging of an opening shot in two layers: the geometry, called straight with numbers,
 * and the whole stage, run in an engine. StageTest builds its scene with the lens inactive; a test
 * switches the lens on to start the stage, lets time pass through Run, and switches it off to see
 * what is handed back. Frames last 0.02 s, so the distances expected follow from speed and
 * seconds. The twin car, outside the stage's traffic, is the measure of where the held car would
 * be.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "city/CityRegistration.h"
#include "combat/NPCAttack.h"
#include "missions/OpeningStage.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationModule.h"
#include "platform/core/Engine.h"
#include "platform/path/PathFollower.h"
#include "platform/path/PathRegistration.h"
#include "platform/path/WaypointPath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"

namespace {

// The arguments after the lens position and direction are half the view's width per metre of
// depth, the depth, the strip kept behind, the margin and the point. At depth 10 the view reaches
// 10 * 1.0 = 10 m to each side, so x = 11 is out and a margin of 2 brings it in. The margin
// lengthens the view too: 21 passes against 20 + 2.
TEST(OpeningStageRules, WhatTheLensSees) {
    // A lens at the origin looking along +z, 20 m deep, as wide as it is deep (45 degrees each side).
    struct Case {
        Vector3 p;
        float behind, margin;
        bool seen;
        const char* what;
    } cases[] = {
        // clang-format off
        {{0, 0, 10}, 0, 0, true, "straight ahead"},
        {{9, 0, 10}, 0, 0, true, "inside the edge"},
        {{11, 0, 10}, 0, 0, false, "beyond the edge"},
        {{11, 0, 10}, 0, 2, true, "beyond the edge, within the margin"},
        {{0, 0, 25}, 0, 0, false, "deeper than the view"},
        {{0, 0, 21}, 0, 2, true, "deeper, within the margin"},
        {{0, 0, -3}, 0, 0, false, "behind the lens"},
        {{0, 0, -1}, 0, 2, true, "just behind, within the margin"},
        {{3, 0, -1}, 0, 2, false, "behind and beside, beyond the margin"},
        {{1, 0, -8}, 10, 0, true, "in the strip kept behind the lens"},
        {{1, 0, -13}, 10, 2, false, "behind that strip"},
        {{13, 0, -5}, 10, 2, false, "beside that strip"},
        {{0, 40, 10}, 0, 0, true, "height does not count"},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            OpeningStage::InSight({0, 3, 0}, glm::normalize(Vector3(0, -0.3f, 1)), 1.0f, 20, c.behind, c.margin, c.p),
            c.seen)
            << c.what;
    // With no ground part in its direction the lens has no heading, so the answer is false even
    // for a point straight below it and a margin of 5.
    EXPECT_FALSE(OpeningStage::InSight({0, 3, 0}, {0, -1, 0}, 1.0f, 20, 0, 5, {0, 0, 0}))
        << "a lens looking straight down";
}

// The arguments are speed, stopping distance and time. Braking evenly, a car averages half its
// speed, so 8 m from 10 m/s take 2 * 8 / 10 = 1.6 s.
TEST(OpeningStageRules, CarsBrakeSmoothlyToTheirStop) {
    EXPECT_FLOAT_EQ(OpeningStage::BrakeTravel(10, 8, 0), 0);
    EXPECT_FLOAT_EQ(OpeningStage::BrakeTravel(10, 8, 1.6f), 8) << "stops after 2 d / v";
    EXPECT_FLOAT_EQ(OpeningStage::BrakeTravel(10, 8, 5), 8) << "and stays stopped";
    EXPECT_FLOAT_EQ(OpeningStage::BrakeTravel(0, 8, 1), 0) << "a car that was standing stays";
    EXPECT_NEAR(OpeningStage::BrakeTravel(10, 8, 0.01f), 0.1f, 1e-3f) << "at its own speed at first";
    float last = 0;
    // Each step must gain ground, which rules out rolling back, and gain no more than the 1 m
    // covered in 0.1 s at full speed.
    for (float t = 0.1f; t < 1.6f; t += 0.1f) {
        const float s = OpeningStage::BrakeTravel(10, 8, t);
        EXPECT_GT(s, last);
        EXPECT_LT(s - last, 10 * 0.1f + 1e-4f) << "never faster than it came";
        last = s;
    }
}

// The arguments are the person, the route point ahead and the threat; 1 means carry on, -1 turn
// back. The third case ends far off at x = 30 but first passes within 6 m of the threat, so
// comparing the distances at both ends would choose wrongly.
TEST(OpeningStageRules, PeopleRunAwayFromTheThreat) {
    const Vector3 threat{0, 0, 0};
    EXPECT_EQ(OpeningStage::FleeWay({10, 0, 0}, {20, 0, 0}, threat), 1) << "on along a route leading away";
    EXPECT_EQ(OpeningStage::FleeWay({10, 0, 0}, {0, 0, 0}, threat), -1) << "back along a route leading in";
    EXPECT_EQ(OpeningStage::FleeWay({-5, 0, 6}, {30, 0, 6}, threat), -1) << "across the threat's front";
    EXPECT_EQ(OpeningStage::FleeWay({10, 5, 0}, {20, -5, 0}, {0, 9, 0}), 1) << "heights do not count";
}

// Going backwards from (5, 0, 0), 8 m are 5 to the first point and 3 along the closing leg towards
// point 3, giving (0, 0, 3). At the end of an open route the metres left over are dropped and
// toward keeps that end's index, so it stays within the list.
TEST(OpeningStageRules, WalkingAlongARouteBothWays) {
    const std::vector<Vector3> square{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    struct Case {
        bool closed;
        int way, toward;
        Vector3 from;
        float metres;
        Vector3 to;
        int towardAfter;
        const char* what;
    } cases[] = {
        {true, 1, 1, {5, 0, 0}, 3, {8, 0, 0}, 1, "within a leg"},
        {true, 1, 1, {5, 0, 0}, 8, {10, 0, 3}, 2, "round a corner"},
        {true, -1, 0, {5, 0, 0}, 8, {0, 0, 3}, 3, "backwards round the first point"},
        {true, 1, 3, {5, 0, 10}, 10, {0, 0, 5}, 0, "on round the closing leg"},
        {false, -1, 0, {5, 0, 0}, 8, {0, 0, 0}, 0, "halts at an open route's start"},
        {false, 1, 3, {0, 0, 5}, 20, {0, 0, 10}, 3, "halts at an open route's end"},
    };
    for (const Case& c : cases) {
        Vector3 at = c.from;
        int toward = c.toward;
        OpeningStage::Walk(square, c.closed, c.way, toward, at, c.metres);
        EXPECT_NEAR(Vec3::Distance(at, c.to), 0, 1e-4f) << c.what << ": at " << at.x << ", " << at.z;
        EXPECT_EQ(toward, c.towardAfter) << c.what;
    }
}

/// A lens at (0, 3, 0) filming the trouble 20 m ahead, a road crossing its view, the city's
/// traffic and people, and a gunman beside the lens.
class StageTest : public ::testing::Test {
protected:
    // Declared before the modules and so destroyed after them; TearDown takes the modules out
    // while all three still exist.
    Engine engine;
    PhysicsModule physics;
    AnimationModule anim;
    GameObject* lens = nullptr;
    OpeningStage* stage = nullptr;
    GameObject* car = nullptr;
    GameObject* twin = nullptr;
    GameObject* walker = nullptr;
    GameObject* muzzle = nullptr;

    static GameObject* Route(const char* name, std::vector<Vector3> points, bool closed = false) {
        GameObject* go = GameObject::Create(name);
        auto* w = go->AddComponent<WaypointPath>();
        w->points = std::move(points);
        w->closed = closed;
        return go;
    }
    // The looks hang on the child Body, so they can be shifted without moving the car or the
    // sensor 3 m ahead of it. The route must hold at least one point, since the car is put on the
    // first.
    static GameObject* Car(const char* name, GameObject* route, Transform* parent) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent);
        go->transform()->localPosition = route->GetComponent<WaypointPath>()->points[0];
        auto* f = go->AddComponent<PathFollower>();
        f->path = route->GetComponent<WaypointPath>();
        f->speed = 10;
        f->followOnStart = true;
        GameObject* body = GameObject::Create("Body");
        body->transform()->SetParent(go->transform(), false);
        body->transform()->localPosition = {0, 0.8f, 0};
        GameObject* sensor = GameObject::Create("Sensor");
        sensor->transform()->SetParent(go->transform(), false);
        sensor->transform()->localPosition = {0, 1, 3};
        sensor->AddComponent<BoxCollider>()->isTrigger = true;
        return go;
    }

    void SetUp() override {
        RegisterAnimTypes();
        RegisterPathTypes();
        RegisterCityTypes();
        engine.AddModule(&physics);
        engine.AddModule(&anim);
        lens = GameObject::Create("Lens");
        // Inactive before the stage is added, so that nothing is staged until a test switches the
        // lens on.
        lens->SetActive(false);
        lens->transform()->localPosition = {0, 3, 0};
        lens->AddComponent<Camera>()->fieldOfView = 50;
        stage = lens->AddComponent<OpeningStage>();
        stage->threat = {0, 0, 20};

        // The road runs across the view 12 m out; the twin drives the same road outside the traffic.
        GameObject* road = Route("Road", {{-90, 0, 12}, {90, 0, 12}});
        GameObject* traffic = GameObject::Create("Traffic");
        car = Car("Car", road, traffic->transform());
        twin = Car("Twin", road, nullptr);
        stage->traffic = traffic;

        GameObject* people = GameObject::Create("People");
        GameObject* walk = Route("Walk", {{-40, 0, 14}, {40, 0, 14}});
        walker = GameObject::Create("Walker");
        walker->transform()->SetParent(people->transform());
        walker->transform()->localPosition = {-5, 0, 14};
        auto* f = walker->AddComponent<PathFollower>();
        f->path = walk->GetComponent<WaypointPath>();
        f->speed = 1.4f;
        f->followOnStart = true;
        for (const char* limb : {"Body", "LegL", "LegR", "ArmL", "ArmR"})
            GameObject::Create(limb)->transform()->SetParent(walker->transform(), false);
        walker->AddComponent<Animation>()->clip = AnimationClip::Load("CityWalk");
        stage->people = people;

        GameObject* gun = GameObject::Create("Gun");
        gun->transform()->localPosition = {2, 1.4f, 0};
        muzzle = GameObject::Create("MuzzleFlash");
        muzzle->transform()->SetParent(gun->transform(), false);
        muzzle->transform()->localPosition = {0, 0, 0.7f};
        muzzle->transform()->localScale = {0, 0, 0};
        stage->shooters = {muzzle->transform()};
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->localPosition = {2, 1.4f, 15};
        // Centred at z = 15 and 0.2 thick, the wall has its near face at z = 14.9, where the shot
        // test expects the round to end.
        wall->AddComponent<BoxCollider>()->size = {20, 20, 0.2f};
        // Five frames let the followers set off before the walker's next point is chosen; at 10
        // m/s the car moves about 1 m from x = -90.
        Run(0.1f);
        // The walker heads east, past the trouble's front.
        walker->GetComponent<PathFollower>()->currentIndex = 1;
        // The car starts 90 m off to the left: it has not reached the view yet.
        ASSERT_LT(car->transform()->position().x, -80);
    }
    void TearDown() override {
        engine.RemoveModule(&anim);
        engine.RemoveModule(&physics);
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest whole frame; plain truncation would lose one
        // whenever the division comes out just under.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine.Frame(0.02);
    }
    Vector3 Body(GameObject* c) { return c->transform()->Find("Body")->position(); }
};

// In 11 s the route carries the car from x = -90 to about x = 20 while its Body is left standing
// short of the view. Hence the body is checked against the sight test, and the car and its sensor
// against the twin.
TEST_F(StageTest, ACarStopsShortOfTheViewInLooksOnlyAndIsBackOnItsRoadAtTheCut) {
    lens->SetActive(true);
    // Half of 50 degrees is 25; its tangent is half the view's height per metre of depth, and the
    // aspect turns that into the half width InSight takes.
    const float halfWidth = std::tan(25 * Mathf::Deg2Rad) * lens->GetComponent<Camera>()->aspect();
    Run(11);
    EXPECT_EQ(stage->carsHeld, 1);
    const Vector3 held = Body(car);
    Run(1);
    EXPECT_NEAR(Vec3::Distance(Body(car), held), 0, 1e-4f) << "it has stopped";
    EXPECT_FALSE(OpeningStage::InSight(lens->transform()->position(), lens->transform()->forward(), halfWidth,
                                       20 + stage->sceneRadius, 0, 2, held))
        << "it stands clear of the view: x " << held.x;
    EXPECT_LT(held.x, -10) << "on the side it came from";
    // Its body, sensor and route went on as if nothing held it.
    EXPECT_NEAR(Vec3::Distance(car->transform()->position(), twin->transform()->position()), 0, 1e-4f);
    EXPECT_NEAR(
        Vec3::Distance(car->transform()->Find("Sensor")->position(), twin->transform()->Find("Sensor")->position()), 0,
        1e-4f);
    EXPECT_GT(car->transform()->position().x, 0) << "the car itself has driven past";
    // No frame runs between the cut and the checks, so the looks must be put back at the moment
    // the lens is switched off.
    lens->SetActive(false);
    EXPECT_NEAR(Vec3::Distance(Body(car), Body(twin)), 0, 1e-4f) << "its looks are back on it";
    EXPECT_NEAR(car->transform()->Find("Body")->localPosition.y, 0.8f, 1e-5f);
}

// The car starts at (0, 0, 12), in the middle of the view. Holding it there would leave it
// standing in the shot, so it has to drive on, body and all.
TEST_F(StageTest, ACarAlreadyInViewDrivesOutAndIsNotHeldThere) {
    car->GetComponent<PathFollower>()->path = nullptr;
    car->transform()->localPosition = {0, 0, 12};
    GameObject* road = Route("Across", {{0, 0, 12}, {90, 0, 12}});
    car->GetComponent<PathFollower>()->path = road->GetComponent<WaypointPath>();
    // The follower is already under way from SetUp, so it is stopped and started again on the new
    // route.
    car->GetComponent<PathFollower>()->Stop();
    car->GetComponent<PathFollower>()->StartFollowing();
    lens->SetActive(true);
    Run(4);
    EXPECT_EQ(stage->carsHeld, 0);
    EXPECT_NEAR(Vec3::Distance(Body(car), car->transform()->position() + Vector3(0, 0.8f, 0)), 0, 1e-4f);
}

// The walker near x = -5 is bound for x = 40, across the front of the trouble at (0, 0, 20), so it
// is turned back. Covering 7 m in 2 s takes 3.5 m/s, well above its walking speed of 1.4.
TEST_F(StageTest, PeopleNearTheTroubleRunFromItAndWalkOnAfterwards) {
    lens->SetActive(true);
    Run(2);
    EXPECT_EQ(stage->peopleFleeing, 1);
    auto* f = walker->GetComponent<PathFollower>();
    EXPECT_TRUE(f->isPaused) << "its own walk waits";
    EXPECT_LT(walker->transform()->position().x, -5 - 3.5f * 2)
        << "running back the way it came, away from the trouble";
    EXPECT_NEAR(walker->transform()->position().z, 14, 1e-3f) << "on its own route";
    EXPECT_TRUE(walker->GetComponent<Animation>()->IsPlaying("CityRun"));
    lens->SetActive(false);
    EXPECT_FALSE(f->isPaused);
    EXPECT_EQ(f->currentIndex, 1) << "it walks on the way it was going";
    Run(1);
    EXPECT_TRUE(walker->GetComponent<Animation>()->IsPlaying("CityWalk"));
    EXPECT_FALSE(walker->GetComponent<Animation>()->IsPlaying("CityRun")) << "the run has faded out";
}

// A round is due when the flash's scale rises from zero, not while it stays up: 0.2 s lit is ten
// frames but one shot, and the flash must go dark before the next.
TEST_F(StageTest, AShotFliesWhenTheMuzzleFlashLightsAndStopsAtAWall) {
    struct Listener : Object {
        std::vector<std::pair<Vector3, Vector3>> shots;
        bool struck = false;
        void OnShot(Vector3 from, Vector3 to, bool s) {
            shots.push_back({from, to});
            struck = struck || s;
        }
    } listener;
    NPCAttack::ShotFired.Add(&listener, &Listener::OnShot);
    lens->SetActive(true);
    Run(0.2f);
    EXPECT_TRUE(listener.shots.empty()) << "no flash, no shot";
    muzzle->transform()->localScale = {1, 1, 1};
    Run(0.2f);
    ASSERT_EQ(listener.shots.size(), 1u) << "one round for each flash, however long it lasts";
    muzzle->transform()->localScale = {0, 0, 0};
    Run(0.1f);
    muzzle->transform()->localScale = {1, 1, 1};
    Run(0.1f);
    NPCAttack::ShotFired.Remove(&listener, &Listener::OnShot);
    ASSERT_EQ(listener.shots.size(), 2u);
    EXPECT_EQ(stage->shotsFired, 2);
    EXPECT_FALSE(listener.struck) << "an opening's rounds strike nobody";
    const auto [from, to] = listener.shots[0];
    EXPECT_NEAR(Vec3::Distance(from, muzzle->transform()->position()), 0, 1e-4f);
    EXPECT_NEAR(to.z, 15 - 0.1f, 0.05f) << "stopped by the wall";
    EXPECT_LT(std::fabs(to.x - 2), 15 * stage->shotSpread * 1.5f) << "along the barrel";
}

}  // namespace
