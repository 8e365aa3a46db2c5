/*
 * Checks how traffic reacts to what stands in its way, and how the handler thins it out for each
 * level. The first fixture drives one car along a straight road and moves tagged boxes in and out
 * of its sensor. The second loads bare cars and walkers under a handler and watches which stay
 * active as time passes. Between them, a table checks the choice of hidden cars without any scene.
 */
#include <gtest/gtest.h>

#include "city/CityRegistration.h"
#include "missions/MissionsRegistration.h"
#include "missions/TrafficController.h"
#include "missions/TrafficHandler.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationModule.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneData.h"
#include "platform/core/Time.h"
#include "platform/path/PathRegistration.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsRegistration.h"
#include "session/GameConstants.h"

namespace {
constexpr double kStep = 0.02;

/// A car driving along +x with two spinning wheels and a sensor 3 m ahead of it; two walkers
/// (a box each) wait off the road.
const char* kScene = R"({"objects": [
  {"name": "Road", "components": [{"type": "WaypointPath", "points": [[0, 0, 0], [400, 0, 0]]}]},
  {"name": "Car", "components": [{"type": "PathFollower", "path": "/Road", "speed": 5, "followOnStart": true}],
   "children": [
     {"name": "WheelL", "components": [{"type": "Animation", "clip": "CityWheelSpin"}]},
     {"name": "WheelR", "components": [{"type": "Animation", "clip": "CityWheelSpin"}]},
     {"name": "Sensor", "transform": {"position": [0, 0, 3]}, "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
       {"type": "TrafficController", "car": "/Car:PathFollower", "wheelAnims": ["/Car/WheelL:Animation", "/Car/WheelR:Animation"]}]}]},
  {"name": "A", "transform": {"position": [0, 0, -50]}, "components": [{"type": "BoxCollider"}]},
  {"name": "B", "transform": {"position": [0, 0, -60]}, "components": [{"type": "BoxCollider"}]}
]})";

class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsTypes();
        RegisterAnimTypes();
        RegisterPathTypes();
        RegisterCityTypes();
        RegisterMissionsTypes();
        engine.AddModule(&physics);
        engine.AddModule(&anim);
        // The scene names its component types, so they are all registered before it is parsed and
        // loaded.
        engine.LoadSceneNow(*SceneFiles::ParseScene(kScene, "traffic.json"));
        car = engine.FindByPath("/Car")->GetComponent<PathFollower>();
        wheels = {engine.FindByPath("/Car/WheelL")->GetComponent<Animation>(),
                  engine.FindByPath("/Car/WheelR")->GetComponent<Animation>()};
        // Ten frames to get the car moving and its wheels spinning, which the tests take as their
        // starting state.
        Run(0.2);
    }
    void TearDown() override {
        engine.UnloadScene();
        engine.RemoveModule(&anim);
        engine.RemoveModule(&physics);
    }
    void Run(double seconds) {
        // The 0.5 rounds to the nearest step, so a quotient just under a whole number does not
        // drop one.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) engine.Frame(kStep);
    }
    /// Puts a walker in front of the car (in the sensor) or back off the road.
    void Place(const char* name, bool inFront) {
        GameObject* go = engine.FindByPath(std::string("/") + name);
        Vector3 sensor = engine.FindByPath("/Car/Sensor")->transform()->position();
        // The sensor moves with the car, so its position is read at the moment of placing. Off the
        // road means z = -50 for either walker, well clear of the road at z = 0.
        go->transform()->SetPosition(inFront ? sensor : Vector3(0, 0, -50));
    }
    bool WheelsTurning() const { return wheels[0]->isPlaying() && wheels[1]->isPlaying(); }
    float CarX() const { return car->transform()->position().x; }

    PhysicsModule physics;
    AnimationModule anim;
    Engine engine;
    PathFollower* car = nullptr;
    std::vector<Animation*> wheels;
};
}

TEST_F(TrafficTest, ABlockerHoldsTheCarAndStillWheelsUntilItLeaves) {
    // Both tags run against the same car, so the second pass also shows that it recovered fully
    // from the first.
    for (const char* tag : {"Player", "Enemy"}) {
        SCOPED_TRACE(tag);
        engine.FindByPath("/A")->tag = tag;
        ASSERT_TRUE(WheelsTurning());
        Place("A", true);
        Run(0.1);
        EXPECT_TRUE(car->isPaused);
        EXPECT_FALSE(wheels[0]->isPlaying());
        EXPECT_FALSE(wheels[1]->isPlaying());
        // Read after the pause has taken effect; from here on the car may not drift at all, hence
        // the exact comparison below.
        float held = CarX();
        Run(2);
        EXPECT_FLOAT_EQ(CarX(), held);
        EXPECT_TRUE(car->isPaused);

        Place("A", false);
        Run(0.1);
        EXPECT_FALSE(car->isPaused);
        EXPECT_TRUE(WheelsTurning());
        Run(1);
        // At speed 5 a second of driving covers about 5 units; asking for more than 4 leaves room
        // for the steps before the release.
        EXPECT_GT(CarX(), held + 4);
    }
}

TEST_F(TrafficTest, OtherTagsDoNotStopTheCar) {
    // PlayerCar begins with a tag that does block, so a comparison of prefixes would be caught
    // here.
    for (const char* tag : {"Untagged", "PlayerCar", "Rocket"}) {
        SCOPED_TRACE(tag);
        engine.FindByPath("/A")->tag = tag;
        Place("A", true);
        Run(0.2);
        EXPECT_FALSE(car->isPaused);
        EXPECT_TRUE(WheelsTurning());
        // The walker leaves between passes, so each tag is tested on a fresh entry into the
        // sensor.
        Place("A", false);
        Run(0.1);
    }
}

// One exit releases the car even though the other walker is still inside; it is the report that
// this walker stays which stops the car again.
TEST_F(TrafficTest, OneOfTwoBlockersLeavingReleasesTheCarOnlyUntilTheNextStep) {
    engine.FindByPath("/A")->tag = "Player";
    engine.FindByPath("/B")->tag = "Enemy";
    Place("A", true);
    Place("B", true);
    Run(0.1);
    ASSERT_TRUE(car->isPaused);
    Place("A", false);
    // The exit and the other's stay come in the same step; the stay is reported after the exit
    // or in the next step, so at most one step later the car is held again.
    Run(2 * kStep);
    EXPECT_TRUE(car->isPaused);
    float held = CarX();
    Run(1);
    // A step at speed 5 covers 0.1, so the tolerance allows for a step or two of movement but not
    // for driving on.
    EXPECT_NEAR(CarX(), held, 0.2f);
    Place("B", false);
    Run(0.1);
    EXPECT_FALSE(car->isPaused);
    EXPECT_TRUE(WheelsTurning());
}

TEST(TrafficHandlerTable, HidesTheCarsOfEachLevel) {
    struct Case {
        int level, count;
        std::vector<int> hidden;
    };
    // The indices are cut off at the number of cars: level 5 hides 2, 3 and 4 of six cars but only
    // 2 of three, and level 9 hides nothing when there is a single car. Levels 1, 10 and 17 hide
    // none.
    const Case cases[] = {
        {0, 6, {2, 3, 4, 5}}, {9, 3, {2}},  {0, 2, {}}, {9, 1, {}},  {2, 6, {0, 1}}, {3, 6, {3}},
        {5, 6, {2, 3, 4}},    {16, 6, {2}}, {1, 6, {}}, {10, 6, {}}, {17, 6, {}},    {5, 3, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.count) + " cars");
        EXPECT_EQ(TrafficHandler::HiddenCars(c.level, c.count), c.hidden);
    }
}

namespace {
class ThinningTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMissionsTypes();
        // The level is a static shared by the whole program, so it is saved here and put back in
        // TearDown.
        saved = GameConstants::currentLevel;
    }
    void TearDown() override {
        GameConstants::currentLevel = saved;
        engine.UnloadScene();
    }
    /// Six cars and two people under a handler, for the given level.
    void Load(int level) {
        // Set before the load, so the handler finds the right level when it starts.
        GameConstants::currentLevel = level;
        std::string cars, people, objects;
        for (int i = 0; i < 6; ++i) {
            cars += std::string(i ? ", " : "") + "\"/Car" + std::to_string(i) + "\"";
            // Each object ends with a comma, which is valid because the handler's object always
            // follows. The list of references has no such successor, so its commas go in front of
            // every entry but the first.
            objects += "{\"name\": \"Car" + std::to_string(i) + "\"}, ";
        }
        objects += R"({"name": "Walker0"}, {"name": "Walker1"}, )";
        people = R"("/Walker0", "/Walker1")";
        std::string scene = "{\"objects\": [" + objects +
                            R"({"name": "Traffic", "components": [{"type": "TrafficHandler", "trafficCars": [)" + cars +
                            "], \"civilians\": [" + people + "]}]}]}";
        engine.LoadSceneNow(*SceneFiles::ParseScene(scene, "thinning.json"));
    }
    // Gives one digit per object in index order, 1 for active: with cars 2, 3 and 4 hidden, six
    // cars read 110001.
    std::string Shown(const std::string& prefix, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += engine.FindByPath("/" + prefix + std::to_string(i))->activeSelf() ? '1' : '0';
        return s;
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5); ++i) engine.Frame(0.02);
    }
    Engine engine;
    int saved = 0;
};
}

TEST_F(ThinningTest, CarsGoFiveSecondsAfterTheStart) {
    Load(5);
    // The two runs bracket the moment: nothing has changed at 4.9 seconds, and the cars are gone
    // by 5.1.
    Run(4.9);
    EXPECT_EQ(Shown("Car", 6), "111111");
    Run(0.2);
    EXPECT_EQ(Shown("Car", 6), "110001");
    EXPECT_EQ(Shown("Walker", 2), "11");
}

TEST_F(ThinningTest, TheBurningBuildingLevelEmptiesTheStreetsAtOnce) {
    Load(10);
    // Three frames, far short of the five seconds the cars wait.
    Run(0.05);
    EXPECT_EQ(Shown("Walker", 2), "00");
    // Goes past the five-second mark to show that level 10 leaves all its cars in place.
    Run(6);
    EXPECT_EQ(Shown("Car", 6), "111111");
}

TEST_F(ThinningTest, TheTimeScaleStretchesTheWait) {
    Load(2);
    Time::SetTimeScale(0.5f);
    // At half speed 9.8 seconds count as 4.9, and the further 0.4 bring the total to 5.1, just
    // past the wait of five.
    Run(9.8);
    EXPECT_EQ(Shown("Car", 6), "111111");
    Run(0.4);
    // The time scale is static too, so it is restored here for the tests that follow.
    Time::SetTimeScale(1);
    EXPECT_EQ(Shown("Car", 6), "001111");
}
