/*
 * Plays short incident scenes built from inline JSON and checks the moments at which objects
 * appear, disappear or an event is raised. The fixture registers the component types, loads a
 * scene into its own engine and steps it in fixed 0.02 s frames, so moments are counted in scene
 * time. One test puts five handlers through the same checks by way of a table of their static
 * events; the others follow a single handler along its timetable. The time scale is global state,
 * so it goes back to 1 after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "missions/AccidentHandler.h"
#include "missions/AmbulanceHandler.h"
#include "missions/CarBlastHandler.h"
#include "missions/MissionsRegistration.h"
#include "missions/PersonHitHandler.h"
#include "missions/RoofTopFireHandler.h"
#include "missions/petrolPumpBlastHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneData.h"
#include "platform/core/Time.h"
#include "platform/path/PathRegistration.h"

namespace {
class IncidentTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPathTypes();
        RegisterMissionsTypes();
    }
    void TearDown() override {
        engine.UnloadScene();
        Time::SetTimeScale(1);
    }
    void Load(const std::string& objects) {
        engine.LoadSceneNow(*SceneFiles::ParseScene("{\"objects\": [" + objects + "]}", "incident.json"));
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame, so a quotient that lands just
    // under an integer does not lose one. Run(0.1) is 5 frames.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) engine.Frame(0.02);
    }
    bool Shown(const std::string& name) { return engine.FindByPath("/" + name)->activeSelf(); }
    Engine engine;
};

// Hides the handler type behind two functions, so that one loop can drive handlers whose events
// are separate static members. objectiveAt counts seconds of scene time from loading.
struct Opening {
    const char* name;
    std::string scene;
    std::function<void(GameObject*, std::function<void()>)> listen;
    std::function<void(GameObject*)> unlisten;
    double objectiveAt;
};

template <class H>
Opening Case(const char* name, std::string scene, double at) {
    return {name, std::move(scene),
            [](GameObject* owner, std::function<void()> fn) { H::ShowLevelObjective.Add(owner, fn); },
            [](GameObject* owner) { H::ShowLevelObjective.RemoveAll(owner); }, at};
}
}

TEST_F(IncidentTest, EachOpeningSceneAsksForTheObjectiveOnItsTimetable) {
    const std::string cam = R"({"name": "Cam"}, {"name": "Spot", "active": false}, )";
    const Opening cases[] = {
        Case<AccidentHandler>("accident", cam + R"({"name": "Scene", "components": [{"type": "AccidentHandler",
            "cutSceneCam": "/Cam", "dummySpot": "/Spot", "timeDelay": 1.5, "timeOfHit": 2.2}]})",
                              1.5 + 2.2 + 1),
        Case<AmbulanceHandler>("ambulance", cam + R"({"name": "Scene", "components": [{"type": "AmbulanceHandler",
            "cutSceneCam": "/Cam", "pickingSpot": "/Spot"}]})",
                               8.8),
        Case<petrolPumpBlastHandler>("petrol pump",
                                     cam + R"({"name": "Scene", "components": [{"type": "petrolPumpBlastHandler",
            "cutSceneCam": "/Cam", "pickingSpot": "/Spot"}]})",
                                     5),
        Case<RoofTopFireHandler>("rooftop fire",
                                 cam + R"({"name": "Scene", "components": [{"type": "RoofTopFireHandler",
            "cutSceneCam": "/Cam", "pickingPoint": "/Spot", "delay": 7.5}]})",
                                 7.5),
        Case<PersonHitHandler>("person hit", cam + R"({"name": "Scene", "components": [{"type": "PersonHitHandler",
            "cutSceneCam": "/Cam", "pickingSpot": "/Spot", "walkingDelay": 0.8, "hitDelay": 2.4}]})",
                               0.8 + 2.4 + 6),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.scene);
        GameObject* owner = engine.FindByPath("/Cam");
        double raisedAt = -1, t = 0;
        int raised = 0;
        // t is captured by reference, so raisedAt gets the value t has when the event fires, and
        // raised exposes a repeat.
        c.listen(owner, [&] {
            raised++;
            raisedAt = t;
        });
        // Pausing stretches the scene: a tenth of a second at a hundredth of the speed.
        Time::SetTimeScale(0.01f);
        // 500 frames at a scale of 0.01 move the scene on by 10 * 0.01 = 0.1 s, which is why t
        // continues from 0.1. Every objective is due before 10 s, so a handler that ignored the
        // scale would already have raised it here.
        Run(10);
        t = 0.1;
        Time::SetTimeScale(1);
        EXPECT_EQ(raised, 0);
        // Goes on for 3 s past the due time so that a second raise would be counted. t grows after
        // the frame, so the recorded time lags by one frame, within the 0.05 tolerance.
        for (; t < c.objectiveAt + 3; t += 0.02) engine.Frame(0.02);
        // The event is static and the listener refers to locals of this iteration, so it has to be
        // removed before they go out of scope.
        c.unlisten(owner);
        EXPECT_EQ(raised, 1);
        EXPECT_NEAR(raisedAt, c.objectiveAt, 0.05);
        EXPECT_FALSE(Shown("Cam")) << "the robot's camera takes over";
        EXPECT_TRUE(Shown("Spot"));
        engine.UnloadScene();
    }
}

TEST_F(IncidentTest, TheCrashSoundsBeforeTheImpactEffectShows) {
    Load(R"({"name": "Road", "components": [{"type": "WaypointPath", "points": [[0, 0, 0], [100, 0, 0]]}]},
      {"name": "SlowCar", "components": [{"type": "PathFollower", "path": "/Road", "speed": 8}]},
      {"name": "Hit", "active": false}, {"name": "Wreck", "active": false},
      {"name": "Scene", "components": [{"type": "AccidentHandler", "slowCar": "/SlowCar", "hitParticle": "/Hit",
        "damagedCar": "/Wreck", "timeDelay": 1, "timeOfHit": 2}]})");
    // 49 frames stop just short of the timeDelay of 1 s, so the car must still be waiting.
    Run(0.98);
    EXPECT_FALSE(engine.FindByPath("/SlowCar")->GetComponent<PathFollower>()->isFollowing);
    Run(0.1);
    EXPECT_TRUE(engine.FindByPath("/SlowCar")->GetComponent<PathFollower>()->isFollowing);
    // This reaches about 2.93 s. The effect is due at timeDelay + timeOfHit = 1 + 2 = 3 s, so it
    // has to appear during the next five frames.
    Run(1.85);
    EXPECT_FALSE(Shown("Hit"));
    Run(0.1);
    EXPECT_TRUE(Shown("Hit"));
    Run(1);
    EXPECT_FALSE(Shown("Hit"));
    EXPECT_FALSE(Shown("SlowCar"));
    EXPECT_TRUE(Shown("Wreck"));
}

TEST_F(IncidentTest, CarsWithNoWaitExplodeOneSecondApart) {
    std::string objects, cars, burned, blasts;
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        objects += "{\"name\": \"Car" + n + "\"}, {\"name\": \"Burned" + n +
                   "\", \"active\": false}, {\"name\": \"Blast" + n + "\", \"active\": false}, ";
        cars += std::string(i ? ", " : "") + "\"/Car" + n + "\"";
        burned += std::string(i ? ", " : "") + "\"/Burned" + n + "\"";
        blasts += std::string(i ? ", " : "") + "\"/Blast" + n + "\"";
    }
    Load(objects + R"({"name": "Chain", "components": [{"type": "CarBlastHandler", "cars": [)" + cars +
         "], \"burnedCars\": [" + burned + "], \"explosion\": [" + blasts +
         R"(], "explosion1Time": 0, "explosion2Time": 0, "explosion3Time": 0}]})");
    // One letter per car: X is a blast without its burned car, B is both, c is a car whose blast
    // has not shown, and ? is neither.
    auto state = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i) {
            std::string n = std::to_string(i);
            s += Shown("Blast" + n) ? (Shown("Burned" + n) ? 'B' : 'X') : (Shown("Car" + n) ? 'c' : '?');
        }
        return s;
    };
    // The checks fall at about 0.1, 0.6, 1.1, 2.1 and 3.1 s. Although all three waits are 0, the
    // second blast must not show by 0.6 s nor the third by 1.1 s.
    Run(0.1);
    EXPECT_EQ(state(), "Xcc");
    Run(0.5);
    EXPECT_EQ(state(), "Bcc");
    Run(0.5);
    EXPECT_EQ(state(), "BXc");
    Run(1);
    EXPECT_EQ(state(), "BBX");
    Run(1);
    EXPECT_EQ(state(), "BBB");
    // B says nothing about the original car, so its hiding is checked separately.
    EXPECT_FALSE(Shown("Car2"));
}
