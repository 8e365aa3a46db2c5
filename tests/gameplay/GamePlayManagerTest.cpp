/*
 * Drives the coordinator that counts kills and decides what follows the last one: slow motion and
 * completion, a hand-over to the heist, or another wave. Start wires a manager to the fixture's
 * HUD and to switched-off missions, then begins play; tests feed it kills and read the HUD text,
 * the time scale and GameConstants. The missions are observed from outside, by an object that
 * counts being shown and by a listener on the wave event, both writing to one MissionCalls record.
 */
#include "HudFixture.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelEndHandler.h"
#include "gameplay/ObjectiveDialogueHandler.h"
#include "missions/HiestHandler.h"
#include "missions/RobotBattleHandler.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace {
/// Counts the times its object is shown: the heist's picking position tells when the coordinator
/// handed over.
class ShownCounter : public Behaviour {
public:
    // Stays null while the component is being added, hence the check in OnEnable; the target is
    // set afterwards, before anything shows the object.
    int* shown = nullptr;
    void OnEnable() override {
        if (shown) ++*shown;
    }
};

/// What the coordinator asked of the missions it hands over to.
struct MissionCalls {
    int pickingPositions = 0;
    int waves = 0;
};

// The manager is built on a hidden object so that its references are in place before it is
// enabled.
class Coordinator : public HudFixture {
protected:
    GamePlayManager* Start(int level, int levelType) {
        Make(level);
        GameObject* go = Hidden("GamePlayManager");
        gm = go->AddComponent<GamePlayManager>();
        gm->gpUiManager = hud;
        // Cleared in place, so pointers to the record stay valid when a test calls Start a second
        // time.
        calls = {};
        // Counts requests and ignores the size asked for.
        RobotBattleHandler::SetEnemiesToKill.Add(&counter(), [this](int) { ++calls.waves; });
        // The missions wait switched off, so that only the coordinator's calls move them.
        GameObject* heist = Hidden("Heist");
        GameObject* pickingPosition = Hidden("PickingPosition");
        pickingPosition->AddComponent<ShownCounter>()->shown = &calls.pickingPositions;
        gm->policeHiestHandler = heist->AddComponent<HiestHandler>();
        gm->policeHiestHandler->pickingPosition = pickingPosition;
        gm->robotBattleHandler = Hidden("Waves")->AddComponent<RobotBattleHandler>();
        normal = Texture::Solid(1, 1, 255, 255, 255, 255);
        dead = Texture::Solid(1, 1, 40, 0, 0, 255);
        gm->robotTextures = {normal};
        gm->robotDeathTexture = dead;
        gm->robotMaterial = Material::Create("robotTest", Color{1, 1, 1, 1});
        go->SetActive(true);
        // One frame between enabling the manager and setting the level type.
        Run(1.0 / 60);
        gm->SetLevelType(levelType);
        Play();
        return gm;
    }
    GamePlayManager* gm = nullptr;
    MissionCalls calls;
    // Points at the record above; the tests read the counts through it.
    MissionCalls* mission = &calls;
    std::shared_ptr<Texture> normal, dead;
};

TEST_F(Coordinator, TheLastKillSlowsTimeThenCompletesTheLevel) {
    Start(3, 1);
    gm->SetEnemiesToKill(3);
    EXPECT_EQ(hud->criminalCount->text, "0/3");
    gm->EnemyKilled();
    gm->EnemyKilled();
    Run(1.0 / 60);
    EXPECT_EQ(hud->criminalCount->text, "2/3");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    gm->EnemyKilled();
    // The third kill slows time at once, but completion comes between 4 and 4.5 seconds later and
    // puts the scale back to 1.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    Run(4.0);
    EXPECT_FALSE(GameConstants::levelComplete);
    Run(0.5);
    EXPECT_TRUE(GameConstants::levelComplete);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Shown(hud->levelCompleteDialogue));
}

TEST_F(Coordinator, DualLevelsHandOverOrWaitAfterTheLastKill) {
    for (int level : {8, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The old scene takes the counter object with it, so the pointer is dropped too; Start
        // then creates a new owner for its wave listener.
        engine.UnloadScene();
        counterObject = nullptr;
        GameConstants::currentLevel = level;
        Start(level, 3);
        gm->SetEnemiesToKill(2);
        gm->EnemyKilled();
        gm->EnemyKilled();
        Run(3);
        // Level 8 shows the picking position once, while level 9 shows nothing yet. In both, the
        // slow motion has ended after three seconds and the level is still open.
        EXPECT_EQ(mission->pickingPositions, level == 8 ? 1 : 0);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(GameConstants::levelComplete);
    }
}

TEST_F(Coordinator, LevelOneAsksForMoreEnemiesUntilItsCountIsUsedUp) {
    Start(1, 1);
    // The count, not the ten enemies announced next, decides the win: kills one and two each ask
    // for a wave, the third completes the level and asks for none.
    gm->count = 3;
    gm->SetEnemiesToKill(10);
    gm->EnemyKilled();
    gm->EnemyKilled();
    EXPECT_EQ(mission->waves, 2);
    EXPECT_FALSE(GameConstants::levelComplete);
    gm->EnemyKilled();
    EXPECT_EQ(mission->waves, 2);
    EXPECT_TRUE(GameConstants::levelComplete) << "at once, without slow motion";
}

TEST_F(Coordinator, LevelOnesBarCountsTheKillsThatWinItNotTheWaves) {
    Start(1, 1);
    gm->count = 3;
    gm->SetEnemiesToKill(4);
    EXPECT_EQ(hud->criminalCount->text, "0/3");
    // Each kill draws a new wave whose size is announced; the bar still counts towards three.
    gm->EnemyKilled();
    gm->SetEnemiesToKill(2);
    EXPECT_EQ(hud->criminalCount->text, "1/3");
    gm->EnemyKilled();
    EXPECT_EQ(hud->criminalCount->text, "2/3");
}

TEST_F(Coordinator, AClearedContractWaveResetsTheCountAndBringsTheNext) {
    Start(18, 1);
    gm->SetEnemiesToKill(2);
    gm->EnemyKilled();
    EXPECT_EQ(gm->enemiesKilledSoFar, 1);
    gm->EnemyKilled();
    // The second of two kills clears the wave, so the tally returns to 0 instead of staying at 2,
    // and one new wave is requested.
    EXPECT_EQ(gm->enemiesKilledSoFar, 0);
    EXPECT_EQ(mission->waves, 1);
    EXPECT_FALSE(GameConstants::levelComplete);
}

TEST_F(Coordinator, TheWarningFlashesOnceHoweverOftenItIsAskedAndStopsForGood) {
    Start(3, 1);
    gm->ShowWarning();
    gm->ShowWarning();
    EXPECT_TRUE(GameConstants::isShowingWarning);
    // The checks fall at 0.8, 1.55 and 2.3 seconds and find the death, normal and death textures
    // in turn. Cancelling during a death phase must bring the normal texture back at once, with no
    // later swap.
    Run(0.8);
    EXPECT_EQ(gm->robotMaterial->mainTexture, dead);
    Run(0.75);
    EXPECT_EQ(gm->robotMaterial->mainTexture, normal);
    Run(0.75);
    EXPECT_EQ(gm->robotMaterial->mainTexture, dead);
    gm->CancelWarning();
    EXPECT_FALSE(GameConstants::isShowingWarning);
    EXPECT_EQ(gm->robotMaterial->mainTexture, normal);
    Run(3);
    EXPECT_EQ(gm->robotMaterial->mainTexture, normal);
}

TEST_F(Coordinator, TheEnemyBarFirstShowsTenSecondsAfterStart) {
    Start(11, 1);
    // Set directly rather than through SetEnemiesToKill, so the text can come only from the
    // delayed first display. The checks at about 9.5 and 10.1 seconds enclose the ten-second mark.
    gm->totalEnemiesToKill = 6;
    Run(9.5);
    EXPECT_EQ(hud->criminalCount->text, "");
    Run(0.6);
    EXPECT_EQ(hud->criminalCount->text, "0/6");
}

TEST_F(Coordinator, ClosingTheObjectiveStartsPlayAndLevelEndButtonsShowTheLoading) {
    // Start is not used here because it closes the objective itself, and this test needs the event
    // to do that.
    Make(4);
    GameObject* go = Hidden("GamePlayManager");
    gm = go->AddComponent<GamePlayManager>();
    gm->gpUiManager = hud;
    go->SetActive(true);
    hud->objectiveDialogue->SetActive(true);
    ObjectiveDialogueHandler::ShowControls.Raise(hud->objectiveDialogue.get());
    EXPECT_FALSE(hud->isGamePaused);
    EXPECT_FALSE(Shown(hud->objectiveDialogue));
    LevelEndHandler::OnRestartPressed.Raise();
    EXPECT_TRUE(Shown(hud->dummyLoading));
}
}
