/*
 * Runs a LevelHandler through simulated frames and checks what it announces and when. Build
 * assembles the set-up object and a Listener, Run advances game time, and the tests compare the
 * Listener's record with a timetable: kind, pick-up and enemy count at 2 s, weapons at 9 s, start
 * position at 11 s. GameConstants::currentLevel picks the level description, so it is set before
 * the set-up object is activated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/LevelHandler.h"
#include "gameplay/LevelModel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "session/GameConstants.h"
#include "support/GameTest.h"

namespace {
/// Writes down every announcement of the level set-up with the game time it came at.
class Listener : public Behaviour {
public:
    // heard[i] and at[i] describe the same announcement; Note is the one place that appends, and
    // it appends to both.
    std::vector<std::string> heard;
    std::vector<double> at;
    Transform* start = nullptr;
    Transform* pick = nullptr;

    // The events are static members of LevelHandler and outlive a scene, so each Add here needs
    // its matching Remove in OnDisable, or an event would still refer to the Listener of an
    // earlier case.
    void OnEnable() override {
        LevelHandler::SetLevelType.Add(this, &Listener::Type);
        LevelHandler::SetPickUpPosition.Add(this, &Listener::Pick);
        LevelHandler::SetEnemiesToKill.Add(this, &Listener::Enemies);
        LevelHandler::ShowWeaponary.Add(this, &Listener::Weapons);
        LevelHandler::SetStartPosition.Add(this, &Listener::Placed);
        LevelHandler::SetLevelObjectiveText.Add(this, &Listener::Objective);
    }
    void OnDisable() override {
        LevelHandler::SetLevelType.Remove(this, &Listener::Type);
        LevelHandler::SetPickUpPosition.Remove(this, &Listener::Pick);
        LevelHandler::SetEnemiesToKill.Remove(this, &Listener::Enemies);
        LevelHandler::ShowWeaponary.Remove(this, &Listener::Weapons);
        LevelHandler::SetStartPosition.Remove(this, &Listener::Placed);
        LevelHandler::SetLevelObjectiveText.Remove(this, &Listener::Objective);
    }
    void Note(const std::string& what) {
        heard.push_back(what);
        at.push_back(Time::time());
    }
    void Type(int t) { Note("type " + std::to_string(t)); }
    void Pick(Transform* p) {
        pick = p;
        Note("pick");
    }
    void Enemies(int n) { Note("enemies " + std::to_string(n)); }
    void Weapons() { Note("weapons"); }
    void Placed(Transform* p) {
        start = p;
        Note("start");
    }
    void Objective(std::string text) { Note("objective " + text); }
};

struct Level {
    int number;
    bool shooting, rescue, dual;
    int count;
};

class LevelHandlerTest : public GameTest {
protected:
    /// A set-up object with one description per level number 0..21; `level` gets the flags.
    LevelHandler* Build(const Level& level) {
        GameObject* root = GameObject::Create("LevelHandler");
        // Held inactive until the end of Build, so the handler starts with its children, the
        // current level and a subscribed Listener already in place.
        root->SetActive(false);
        // Children are made in ascending order, so child index equals level number; the test that
        // calls GetChild(5) depends on this.
        for (int n = 0; n <= 21; ++n) {
            GameObject* child = engine.CreateObject("Level" + std::to_string(n), root->transform());
            child->SetActive(false);
            auto* model = child->AddComponent<LevelModel>();
            model->startPosition = engine.CreateObject("Start", child->transform())->transform();
            model->pickingPosition = engine.CreateObject("PickUp", child->transform())->transform();
            model->objectiveText = "objective of " + std::to_string(n);
            model->criminalCount = 4;
            if (n == level.number) {
                model->isShootingLevel = level.shooting;
                model->isRescueLevel = level.rescue;
                model->isDualLevel = level.dual;
                model->criminalCount = level.count;
            }
        }
        listener = GameObject::Create("Listener")->AddComponent<Listener>();
        GameConstants::currentLevel = level.number;
        auto* handler = root->AddComponent<LevelHandler>();
        root->SetActive(true);
        return handler;
    }
    void Run(double seconds) {
        // The cast drops any part of a frame: 10.5 s gives 630 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Frame(1.0 / 60);
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    Listener* listener = nullptr;
    std::vector<std::string>& log = lines;
};

TEST_F(LevelHandlerTest, EachKindAnnouncesItsOwnThingsOnTheTimetable) {
    struct Case {
        Level level;
        std::vector<std::string> heard;
        std::vector<double> at;
    };
    // Levels 17 and 18 carry the same flags as 8 and 3, yet expect no pick-up and no enemy count.
    // Level 9 sets two flags and gets both types, shooting first, but one pick-up and one count.
    const std::vector<Case> cases = {
        {{3, true, false, false, 5}, {"type 1", "enemies 5", "weapons", "start"}, {2, 2, 9, 11}},
        {{2, false, true, false, 7}, {"type 2", "pick", "start"}, {2, 2, 11}},
        {{8, false, false, true, 4}, {"type 3", "pick", "enemies 4", "weapons", "start"}, {2, 2, 2, 9, 11}},
        {{0, false, false, false, 0}, {"start"}, {11}},
        {{18, true, false, false, 6}, {"type 1", "weapons", "start"}, {2, 9, 11}},
        {{17, false, false, true, 6}, {"type 3", "weapons", "start"}, {2, 9, 11}},
        {{9, true, false, true, 3}, {"type 1", "type 3", "pick", "enemies 3", "weapons", "start"}, {2, 2, 2, 2, 9, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level.number));
        engine.UnloadScene();
        log.clear();
        // Game time runs on from case to case, so announcements are measured from here.
        double t0 = Time::time();
        LevelHandler* handler = Build(c.level);
        Run(10.5);
        EXPECT_EQ(listener->start, nullptr) << "the robot is placed at 11 s, not before";
        Run(1.0);
        // An ASSERT, because the loop below indexes the recorded times by the expected list and
        // would run past their end if an announcement were missing.
        ASSERT_EQ(listener->heard, c.heard);
        for (size_t i = 0; i < c.at.size(); ++i) EXPECT_NEAR(listener->at[i] - t0, c.at[i], 0.05) << c.heard[i];
        EXPECT_EQ(listener->start, handler->startPosition.get());
        EXPECT_TRUE(handler->levelModel->gameObject()->activeSelf());
        EXPECT_EQ(Logged("PlayingWarRobots"), c.level.number > GameConstants::TotalLevels);
        // Level 17 is dual but hears no pick-up, so listener->pick stays null there and the
        // handler's pickUpPosition has to be null as well.
        if (c.level.dual || c.level.rescue) {
            EXPECT_EQ(listener->pick, handler->pickUpPosition.get());
        }
    }
}

TEST_F(LevelHandlerTest, TheDescriptionComesAliveAtNineSecondsAndTheObjectiveOnRequest) {
    LevelHandler* handler = Build({5, true, false, false, 6});
    GameObject* description = handler->transform()->GetChild(5)->gameObject();
    Run(8.9);
    EXPECT_FALSE(description->activeSelf());
    Run(0.2);
    EXPECT_TRUE(description->activeSelf());
    EXPECT_TRUE(Logged("criminalsToKill 6"));
    handler->SetObjectiveText();
    EXPECT_EQ(listener->heard.back(), "objective objective of 5");
}

TEST_F(LevelHandlerTest, PauseStopsTheTimetableInPractice) {
    Build({3, true, false, false, 5});
    // 1200 frames at this scale add up to about 0.0002 s of game time, far short of the first
    // announcement at 2 s.
    Time::SetTimeScale(0.00001f);
    Run(20);
    // The scale is global, so it goes back to 1 before the check for the sake of later tests.
    Time::SetTimeScale(1);
    EXPECT_TRUE(listener->heard.empty());
}
}
