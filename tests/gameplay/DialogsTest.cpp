/*
 * Checks what the buttons of the level-end, pause and objective dialogs leave behind: the static
 * GameConstants flags, the time scale, the stored unlock level and the events raised. The fixture
 * listens to those events from one owner object, counting next and restart presses and remembering
 * the last panel reported closed. A test puts the static state in place, calls a click method
 * directly, then compares the flags through ExpectFlags. Because that state is static, cases run
 * in a loop reset it before each round.
 */
#include <gtest/gtest.h>

#include "gameplay/LevelEndHandler.h"
#include "gameplay/ObjectiveDialogueHandler.h"
#include "gameplay/PauseHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "session/GameConstants.h"
#include "session/MyPlayerPrefs.h"
#include "support/GameTest.h"

namespace {
class Dialogs : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        owner = GameObject::Create("Listener");
        // Both restart events feed one counter, so a test that presses buttons on both dialogs
        // checks their sum.
        LevelEndHandler::OnNextPressed.Add(owner, [this] { ++nexts; });
        LevelEndHandler::OnRestartPressed.Add(owner, [this] { ++restarts; });
        PauseHandler::OnRestartPressed.Add(owner, [this] { ++restarts; });
        PauseHandler::ShowGameControls.Add(owner, [this](GameObject* d) { closed = d; });
        ObjectiveDialogueHandler::ShowControls.Add(owner, [this](GameObject* d) { closed = d; });
        levelEnd = GameObject::Create("LevelEnd")->AddComponent<LevelEndHandler>();
    }
    // Cases fill this by position, so the order of the fields is part of each table: {true, true,
    // false, false, 6} means TakeToSs and PlayLevel set, the other two clear, level 6.
    struct Flags {
        bool TakeToSs, PlayLevel, takeToMm, isWatchVideoLevel;
        int currentLevel;
    };
    static void ExpectFlags(const Flags& f) {
        EXPECT_EQ(GameConstants::TakeToSs, f.TakeToSs);
        EXPECT_EQ(GameConstants::PlayLevel, f.PlayLevel);
        EXPECT_EQ(GameConstants::takeToMm, f.takeToMm);
        EXPECT_EQ(GameConstants::isWatchVideoLevel, f.isWatchVideoLevel);
        EXPECT_EQ(GameConstants::currentLevel, f.currentLevel);
    }

    GameObject* owner = nullptr;
    LevelEndHandler* levelEnd = nullptr;
    int nexts = 0, restarts = 0;
    GameObject* closed = nullptr;
};

TEST_F(Dialogs, NextLeadsWhereTheLevelSays) {
    struct Case {
        int level;
        bool watchVideo;
        Flags after;
    };
    // Level 16 stays at 16 while 5 and 18 move up by one. With the watch-video flag set, level 7
    // still moves to 8, but takeToMm is raised in place of the other two and the flag itself is
    // cleared.
    const std::vector<Case> cases = {
        {5, false, {true, true, false, false, 6}},
        {16, false, {true, true, false, false, 16}},
        {18, false, {true, true, false, false, 19}},
        {7, true, {false, false, true, false, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameConstants::ResetForNewRun();
        GameConstants::currentLevel = c.level;
        GameConstants::isWatchVideoLevel = c.watchVideo;
        // A slowed clock, so that the check for 1.0 below proves the click restored it.
        Time::SetTimeScale(0.3f);
        int before = nexts;
        levelEnd->NextClicked();
        ExpectFlags(c.after);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(nexts, before + 1);
    }
}

TEST_F(Dialogs, RestartReplaysAndHomeSetsNothing) {
    GameConstants::currentLevel = 4;
    Time::SetTimeScale(0.00001f);
    levelEnd->RestartClicked();
    ExpectFlags({false, true, false, false, 4});
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    // Cleared by hand because the restart above set it; otherwise the check after Home could not
    // tell whether Home had raised it.
    GameConstants::PlayLevel = false;
    Time::SetTimeScale(0.00001f);
    auto* pause = GameObject::Create("Pause")->AddComponent<PauseHandler>();
    pause->HomeClicked();
    ExpectFlags({false, false, false, false, 4});
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    pause->RestartClicked();
    EXPECT_TRUE(GameConstants::PlayLevel);
    levelEnd->HomeClicked();
    // Four clicks, four restart events: Home raises the same event as Restart on both dialogs, and
    // differs by leaving PlayLevel alone.
    EXPECT_EQ(restarts, 4);
    EXPECT_EQ(nexts, 0);
}

TEST_F(Dialogs, TheUnlockVideoUnlocksOnlyTheHighestLevelThenGoesNext) {
    struct Case {
        int level, unlockedBefore, unlockedAfter, levelAfter;
    };
    // Level 5 with 5 unlocked opens 6; with 7 unlocked the stored value stays at 7, yet play still
    // goes on to 6. Level 16 changes neither number.
    for (Case c : {Case{5, 5, 6, 6}, Case{5, 7, 7, 6}, Case{16, 16, 16, 16}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameConstants::ResetForNewRun();
        PlayerPrefs::SetInt(MyPlayerPrefs::LevelsUnlocked, c.unlockedBefore);
        GameConstants::currentLevel = c.level;
        levelEnd->WatchVideoClicked();
        EXPECT_TRUE(GameConstants::unlockNextLevel) << "kept until a video completes";
        levelEnd->RewardedVideoComplete();
        EXPECT_FALSE(GameConstants::unlockNextLevel);
        EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::LevelsUnlocked, 1), c.unlockedAfter);
        ExpectFlags({true, true, false, false, c.levelAfter});
    }
}

TEST_F(Dialogs, ResumeAndOkCloseTheirOwnPanel) {
    GameObject* panel = GameObject::Create("PausePanel");
    auto* pause = panel->AddComponent<PauseHandler>();
    // The scale the pause panel sets, so resuming has something to undo.
    Time::SetTimeScale(0.00001f);
    pause->ResumeClicked();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(closed, panel);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    GameObject* dialog = GameObject::Create("Objective");
    auto* objective = dialog->AddComponent<ObjectiveDialogueHandler>();
    objective->SetObjectiveText("Carry the driver to the hospital.");
    EXPECT_EQ(objective->objectiveText, "Carry the driver to the hospital.");
    objective->OkButtonClicked();
    EXPECT_EQ(closed, dialog);
}
}
