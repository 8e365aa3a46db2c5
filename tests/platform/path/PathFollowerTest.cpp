/*
 * Loads a small scene with a route and a car, runs whole numbers of fixed frames and compares the
 * car's position with distances worked out from its 5 m/s. The follower moves only after
 * StartFollowing and calls the operation named in the scene, here PathEnd's Arrived, when it
 * reaches the end.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "platform/path/PathFollower.h"
#include "platform/path/PathRegistration.h"

namespace {
// A power of two is exact in binary, so 64 steps add up to exactly one second and the car gains 5
// / 64 m a frame without drift.
constexpr double kStep = 1.0 / 64;

// Counts how often the follower reports the end of the path.
class PathEnd : public Behaviour {
public:
    int ends = 0;
    void Arrived() { ++ends; }
};

/// A route (0,0,0) -> (10,0,0) -> (10,0,10) given by child points and a car of 5 m/s on it.
const char* kScene = R"({"objects": [
  {"name": "Route", "components": [{"type": "WaypointPath"}], "children": [
     {"name": "P0"}, {"name": "P1", "transform": {"position": [10, 0, 0]}},
     {"name": "P2", "transform": {"position": [10, 0, 10]}}]},
  {"name": "Car", "components": [
     {"type": "PathFollower", "path": "/Route", "speed": 5, "endOperation": "Arrived"},
     {"type": "PathEnd"}]}
]})";

class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPathTypes();
        // The scene refers to PathEnd and Arrived by name, so both must be registered before the
        // scene is loaded.
        TypeRegistry::Get().Type<PathEnd>("PathEnd").Op("Arrived", &PathEnd::Arrived);
        engine.LoadSceneNow(*SceneFiles::ParseScene(kScene, "route.json"));
        car = engine.FindByPath("/Car");
        follower = car->GetComponent<PathFollower>();
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number
        // does not lose a frame.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) engine.Frame(kStep);
    }
    Vector3 At() const { return car->transform()->position(); }

    Engine engine;
    GameObject* car = nullptr;
    PathFollower* follower = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-3f) << a.x << "," << a.y << "," << a.z;
}
}

TEST_F(PathTest, FollowsThePointsAtItsSpeedAndReportsTheEnd) {
    // Nothing has started the follower yet, so the car must not move.
    Run(1);
    ExpectNear(At(), {0, 0, 0});
    follower->StartFollowing();
    Run(1);
    ExpectNear(At(), {5, 0, 0});
    ExpectNear(car->transform()->forward(), {1, 0, 0});
    Run(2);
    // After 3 s it has covered 15 m: 10 on the first leg and 5 on the second. That is 15 / 20 =
    // 0.75 of the route.
    ExpectNear(At(), {10, 0, 5});
    ExpectNear(car->transform()->forward(), {0, 0, 1});
    EXPECT_EQ(follower->currentIndex, 2);
    EXPECT_NEAR(follower->progress(), 0.75f, 1e-3f);
    // Another 10 m of travel is due but only 5 m are left, so the distance stops at 20.
    Run(2);
    ExpectNear(At(), {10, 0, 10});
    EXPECT_FALSE(follower->isFollowing);
    EXPECT_EQ(car->GetComponent<PathEnd>()->ends, 1);
    EXPECT_NEAR(follower->distanceTravelled, 20.0f, 1e-3f);
}

TEST_F(PathTest, PausedFollowerStaysPutUntilResumedOrItsTimeIsUp) {
    follower->StartFollowing();
    Run(1);
    // A time of 0 means no time limit: only Resume ends this pause.
    follower->Pause(0);
    Run(2);
    ExpectNear(At(), {5, 0, 0});
    follower->Pause(0);  // pausing again while paused changes nothing
    follower->Resume();
    Run(0.5);
    ExpectNear(At(), {7.5f, 0, 0});

    follower->Pause(1.0f);
    Run(0.75);
    EXPECT_TRUE(follower->isPaused);
    ExpectNear(At(), {7.5f, 0, 0});
    // Completes exactly 1 s of pause, which ends it without Resume; the car has not moved yet.
    Run(0.25);
    EXPECT_FALSE(follower->isPaused);
    Run(0.5);
    ExpectNear(At(), {10, 0, 0});
}

TEST_F(PathTest, StopRewindsAndClosedOrLoopingPathsGoOn) {
    follower->StartFollowing();
    Run(1);
    // Stop leaves the car at 5 m and only resets which point comes next.
    follower->Stop();
    Run(1);
    ExpectNear(At(), {5, 0, 0});
    follower->StartFollowing();
    Run(1);
    // After a stop it heads for the first point again.
    ExpectNear(At(), {0, 0, 0});

    auto* route = engine.FindByPath("/Route")->GetComponent<WaypointPath>();
    route->closed = true;
    Run(6);  // 30 m on a loop of 34.1 m
    EXPECT_TRUE(follower->isFollowing);
    EXPECT_EQ(car->GetComponent<PathEnd>()->ends, 0);
    // From the first point, 20 m lead to (10, 0, 10) and the other 10 m go back along the
    // diagonal, where x equals z. A closed path reports no end.
    EXPECT_NEAR(glm::length(At() - Vector3(10, 0, 10)), 10.0f, 0.01f) << "on the closing leg";
    EXPECT_NEAR(At().x, At().z, 1e-3f);

    route->closed = false;
    route->points = {{0, 0, 0}, {0, 0, 4}};
    engine.FindByPath("/Route")->transform()->localPosition = {100, 0, 0};
    follower->loop = true;
    follower->Stop();
    follower->StartFollowing();
    // Enough for 200 m: about 97 to reach the moved route, the rest on its 4 m leg. Only x is
    // checked, as z depends on the lap.
    Run(40);
    EXPECT_TRUE(follower->isFollowing);
    EXPECT_GE(car->GetComponent<PathEnd>()->ends, 1);
    EXPECT_NEAR(At().x, 100.0f, 1e-3f) << "points are in the path's own space";
}
