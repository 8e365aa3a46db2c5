/*
 * Pins down the HUD's rules: how its bars move, which controls each kind of level shows, how a
 * level ends and what that pays, and how pause, contract scores and player options act. Each test
 * builds a HUD with Make, usually starts play with Play, advances the clock with Run, then reads
 * widgets, event counters, GameConstants and PlayerPrefs. Results and bars belong to one HUD, so a
 * further round needs the scene unloaded, the counter pointer dropped and a new Make, while stored
 * preferences and the failure count carry over between rounds.
 */
#include "HudFixture.h"
#include "platform/store/PlayerOptions.h"
#include "platform/ui/Sprite.h"
#include "session/MyPlayerPrefs.h"

namespace {
using HudRules = HudFixture;

TEST_F(HudRules, TimerDrainsAtTheLevelsRateOnlyOncePlayStarts) {
    struct Case {
        int level;
        float perSecond;
    };
    // Editor value 0.1 per second: half of it up to level 13, a quarter from 14 on, none on contracts.
    for (Case c : {Case{3, 0.05f}, Case{13, 0.05f}, Case{14, 0.025f}, Case{16, 0.025f}, Case{18, 0.0f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        engine.UnloadScene();
        counterObject = nullptr;
        Make(c.level);
        Run(1);
        EXPECT_FLOAT_EQ(hud->timerFiller->fillAmount, 1.0f) << "frozen until the objective is closed";
        Play();
        Run(2);
        // Two seconds at level 3 take 2 * 0.05 and leave 0.9; level 14 leaves 0.95 and level 18
        // stays full. The tolerance covers the frame in which the run ends.
        EXPECT_NEAR(hud->timerFiller->fillAmount, 1.0f - 2 * c.perSecond, 0.002f);
    }
}

TEST_F(HudRules, TimerRunningOutFailsTheLevelForTime) {
    Make(3);
    Play();
    // At 0.05 per second this lasts 0.2 seconds, well inside the half second run next.
    hud->timerFiller->fillAmount = 0.01f;
    Run(0.5);
    EXPECT_FLOAT_EQ(hud->timerFiller->fillAmount, 0.0f);
    EXPECT_TRUE(hud->isGamePaused);
    EXPECT_TRUE(GameConstants::levelFailed);
    // The reason doubles as an index into reasonsOfLevelFail: 0 is the time-up panel, 1 the
    // destroyed one. The dialog opens first and its reason is checked three seconds into the run.
    EXPECT_EQ(GameConstants::reasonOfFailure, 0);
    EXPECT_TRUE(Shown(hud->levelFailDialogue));
    EXPECT_FALSE(Shown(hud->commonControls[0]));
    Run(2.5);
    EXPECT_TRUE(Shown(hud->reasonsOfLevelFail[0]));
    EXPECT_FALSE(Shown(hud->reasonsOfLevelFail[1]));
}

TEST_F(HudRules, AContractLevelNeverFailsByTime) {
    Make(19);
    Play();
    // Almost empty, so that even a very slow drain would end the level within the thirty seconds.
    hud->timerFiller->fillAmount = 0.001f;
    Run(30);
    EXPECT_FALSE(GameConstants::levelFailed);
    EXPECT_FALSE(Shown(hud->commonControls[4])) << "no timer bar on contract levels";
}

TEST_F(HudRules, StaminaRefillsOnTheGroundAndGroundsTheRobotOnceWhenSpent) {
    Make(3);
    hud->staminaFiller->fillAmount = 0.5f;
    Run(1);
    EXPECT_FLOAT_EQ(hud->staminaFiller->fillAmount, 0.5f) << "frozen before play";
    Play();
    // One frame of refill adds only 0.05 / 60, about 0.0008, which would give 0.9958. The expected
    // 1.0 therefore shows that an almost full bar snaps to full.
    hud->staminaFiller->fillAmount = 0.995f;
    Run(1.0 / 60);
    EXPECT_FLOAT_EQ(hud->staminaFiller->fillAmount, 1.0f);
    hud->staminaFiller->fillAmount = 0.5f;
    Run(1);
    EXPECT_NEAR(hud->staminaFiller->fillAmount, 0.55f, 0.002f);

    hud->SetFlying(true);
    hud->staminaFiller->fillAmount = 0.5f;
    Run(1);
    EXPECT_NEAR(hud->staminaFiller->fillAmount, 0.4f, 0.002f) << "flight drains half the editor rate";
    // Flight drains 0.1 per second, so 0.4 is spent after four seconds; the extra 0.02 makes sure
    // the crossing has happened. The robot then counts as grounded and the bar refills at 0.05 per
    // second, reaching 0.1 two seconds later.
    Run(4.02);
    EXPECT_NEAR(hud->staminaFiller->fillAmount, 0.0f, 0.002f);
    EXPECT_FALSE(hud->isFlying);
    EXPECT_EQ(stopFlying, 1);
    Run(2);
    EXPECT_EQ(stopFlying, 1) << "grounded once";
    EXPECT_NEAR(hud->staminaFiller->fillAmount, 0.1f, 0.003f) << "and refilling";
}

TEST_F(HudRules, HealthThresholdsWarnCancelAndKill) {
    Make(3);
    Play();
    // 0.4 itself already warns, and 0.41 is enough to cancel.
    hud->UpdateHealthBar(0.4f);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Shown(hud->GlowImage));
    hud->UpdateHealthBar(0.41f);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(Shown(hud->GlowImage));
    EXPECT_FLOAT_EQ(hud->healthBarFiller->fillAmount, 0.41f);

    // A value below zero is stored as an empty bar. This call raises the death event but no
    // further warning, as the count of 2 further down confirms.
    hud->UpdateHealthBar(-0.2f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    EXPECT_FLOAT_EQ(hud->healthBarFiller->fillAmount, 0.0f);
    EXPECT_TRUE(hud->isGamePaused);
    EXPECT_TRUE(hud->inPickingPosition);
    EXPECT_FALSE(Shown(hud->rescueControls[0]));
    EXPECT_EQ(stopFlying, 1);
    EXPECT_EQ(joystickOff, 1);

    // Dead already (paused): a zero only warns again.
    hud->UpdateHealthBar(0.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(Shown(hud->GlowImage));
}

TEST_F(HudRules, ZeroHealthBeforePlayStartsOnlyWarns) {
    Make(3);
    // The same value that kills during play: before play the HUD is not yet live, so death is not
    // reported.
    hud->UpdateHealthBar(0.0f);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(warnings, 1);
}

TEST_F(HudRules, ControlsFollowTheLevelKind) {
    Make(2);
    // Level type 2 brings the rescue controls and type 1, used further down, the shooting ones.
    // The controls are addressed by index, so their order in the lists is part of what is checked.
    hud->SetLevelType(2);
    Play();
    EXPECT_TRUE(Shown(hud->commonControls[4]));
    EXPECT_FALSE(Shown(hud->shootingControls[3]));
    EXPECT_FALSE(Shown(hud->rescueControls[0])) << "the pick-up button waits for a pick-up point";
    EXPECT_TRUE(Shown(hud->rescueControls[1]));
    EXPECT_TRUE(Shown(hud->map));
    EXPECT_FALSE(Shown(hud->objectiveDialogue));

    // Reaching a pick-up point swaps controls: the pick-up button and common control 3 appear,
    // while 0 and 2 go away. HasPickedUp ends that state.
    hud->ManagePickUp();
    EXPECT_TRUE(Shown(hud->rescueControls[0]));
    EXPECT_FALSE(Shown(hud->commonControls[0]));
    EXPECT_FALSE(Shown(hud->commonControls[2]));
    EXPECT_TRUE(Shown(hud->commonControls[3]));
    hud->pickUpButtonPressed();
    EXPECT_EQ(pickUps, 1);
    EXPECT_FALSE(Shown(hud->rescueControls[0])) << "hidden at once";
    hud->HasPickedUp();
    EXPECT_FALSE(hud->inPickingPosition);
    EXPECT_TRUE(Shown(hud->commonControls[1]));

    engine.UnloadScene();
    counterObject = nullptr;
    Make(18);
    hud->SetLevelType(1);
    Play();
    // On a contract the first three shooting controls stay hidden and the fourth is shown; common
    // control 5 is shown while the timer bar, control 4, is not.
    EXPECT_FALSE(Shown(hud->shootingControls[0]));
    EXPECT_FALSE(Shown(hud->shootingControls[1]));
    EXPECT_FALSE(Shown(hud->shootingControls[2]));
    EXPECT_TRUE(Shown(hud->shootingControls[3]));
    EXPECT_FALSE(Shown(hud->commonControls[4]));
    EXPECT_TRUE(Shown(hud->commonControls[5]));
}

TEST_F(HudRules, TheFirstResultWinsBothWays) {
    Make(3);
    Play();
    // The failure comes first, so neither the completion nor the tutorial end may pay coins, and
    // the repeated failure is not counted again.
    hud->ShowLevelFailDialogue();
    hud->ShowLevelCompleteDialogue();
    hud->TutuorialEnd();
    hud->ShowLevelFailDialogue();
    EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0), 0);
    EXPECT_FALSE(Shown(hud->levelCompleteDialogue));
    EXPECT_EQ(GameConstants::levelFailCount, 1);

    engine.UnloadScene();
    counterObject = nullptr;
    Make(3);
    EXPECT_FALSE(GameConstants::levelFailed) << "a new HUD clears the last result";
    Play();
    hud->ShowLevelCompleteDialogue();
    hud->ShowLevelFailDialogue();
    hud->ShowLevelCompleteDialogue();
    // Two completion calls pay 2000 once. The failure count is still 1 from the first half, so
    // neither a new HUD nor a completed level resets it.
    EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0), 2000);
    EXPECT_EQ(GameConstants::levelFailCount, 1);
    EXPECT_FALSE(Shown(hud->levelFailDialogue));
}

TEST_F(HudRules, CompletingPaysCoinsAndUnlocksOnlyTheHighestLevel) {
    struct Case {
        int level, unlockedBefore, unlockedAfter;
    };
    // Running total over the cases, because the stored coins survive the unloading of the scene:
    // 2000, 4000, 6000.
    int coins = 0;
    for (Case c : {Case{7, 7, 8}, Case{3, 8, 8}, Case{16, 16, 16}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        engine.UnloadScene();
        counterObject = nullptr;
        PlayerPrefs::SetInt(MyPlayerPrefs::LevelsUnlocked, c.unlockedBefore);
        Make(c.level);
        Play();
        hud->ShowLevelCompleteDialogue();
        coins += 2000;
        // Level 7 with 7 unlocked opens 8, level 3 leaves 8 as it is, and level 16 has nothing
        // further to open.
        EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::LevelsUnlocked, 1), c.unlockedAfter);
        EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0), coins);
        EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::totalCoinsEarned, 0), coins);
        EXPECT_EQ(hud->coinText->text, std::to_string(coins));
        EXPECT_TRUE(Shown(hud->levelCompleteDialogue));
        EXPECT_TRUE(hud->isGamePaused);
        EXPECT_FALSE(Shown(hud->coinField));
        Run(2.1);
        EXPECT_TRUE(Shown(hud->coinField));
    }
}

TEST_F(HudRules, TutorialEndPaysAThousandAndLeavesTheControls) {
    // A starting balance separates the two totals: the purse goes from 500 to 1500, while the
    // coins earned count only the new 1000.
    PlayerPrefs::SetInt(MyPlayerPrefs::coins, 500);
    PlayerPrefs::SetInt(MyPlayerPrefs::LevelsUnlocked, 0);
    Make(0);
    Play();
    hud->TutuorialEnd();
    EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0), 1500);
    EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::totalCoinsEarned, 0), 1000);
    EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::LevelsUnlocked, 1), 1);
    EXPECT_EQ(hud->coinText2->text, "1500");
    EXPECT_TRUE(Shown(hud->tutorialEndDialogue));
    EXPECT_TRUE(Shown(hud->commonControls[0]));
    EXPECT_TRUE(GameConstants::levelComplete);
    Run(2.1);
    EXPECT_TRUE(Shown(hud->coinField2));
}

TEST_F(HudRules, TheUnlockOfferComesOnEverySecondFailureOfTheHighestLevel) {
    struct Case {
        int level, unlocked;
        // One entry for each failure in a row, saying whether the offer is shown.
        std::vector<bool> offered;
    };
    const std::vector<Case> cases = {
        {5, 5, {false, true, false, true}},
        {5, 7, {false, false, false, false}},
        {16, 16, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " unlocked " + std::to_string(c.unlocked));
        // Set to zero for each case, since the offer depends on whether this shared count is even.
        GameConstants::levelFailCount = 0;
        PlayerPrefs::SetInt(MyPlayerPrefs::LevelsUnlocked, c.unlocked);
        for (size_t i = 0; i < c.offered.size(); ++i) {
            // A fresh HUD for each failure, because one HUD accepts only its first result.
            engine.UnloadScene();
            counterObject = nullptr;
            Make(c.level);
            Play();
            hud->ShowLevelFailDialogue();
            EXPECT_EQ(Shown(hud->watchVideoToUnlock), c.offered[i]) << "failure " << i + 1;
        }
    }
}

TEST_F(HudRules, PauseFreezesTimeAndTheTimer) {
    Make(3);
    Play();
    GameConstants::isShowingWarning = true;
    hud->ShowPauseDialogue();
    // Nearly stopped rather than zero, and the timer bar does not move at all over the two seconds
    // that follow.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);
    EXPECT_TRUE(hud->isGamePaused);
    EXPECT_FALSE(GameConstants::isShowingWarning);
    EXPECT_TRUE(Shown(hud->pauseDialogue));
    EXPECT_TRUE(Shown(hud->commonControls[0])) << "the controls stay under the pause panel";
    float fill = hud->timerFiller->fillAmount;
    Run(2);
    EXPECT_FLOAT_EQ(hud->timerFiller->fillAmount, fill);
}

TEST_F(HudRules, TheLoadingPanelCoversTheFirstSevenSeconds) {
    Make(3);
    EXPECT_TRUE(Shown(hud->realLoading));
    // The two checks, at 6.9 and 7.1 seconds, enclose the moment when the panel goes away. The
    // panel shown by ShowLoading is a separate object.
    Run(6.9);
    EXPECT_TRUE(Shown(hud->realLoading));
    Run(0.2);
    EXPECT_FALSE(Shown(hud->realLoading));
    hud->ShowLoading();
    EXPECT_TRUE(Shown(hud->dummyLoading));
}
}

namespace {
TEST_F(HudRules, LosingFocusInPlayOpensThePausePanelOnce) {
    Make(3);
    // Losing focus is ignored until play has started, and gaining it opens nothing; only the loss
    // during play pauses.
    hud->OnApplicationFocus(false);
    EXPECT_FALSE(Shown(hud->pauseDialogue)) << "nothing to pause before play starts";
    Play();
    hud->OnApplicationFocus(true);
    EXPECT_FALSE(Shown(hud->pauseDialogue));
    hud->OnApplicationFocus(false);
    EXPECT_TRUE(Shown(hud->pauseDialogue));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);
}

TEST_F(HudRules, AContractScoresKillsWavesAndTimeAndKeepsTheBestScore) {
    // The underscore keeps this local type from hiding the fixture's Run method, which the loop
    // below calls.
    struct Run_ {
        int kills, waves;
        double seconds;
        int score, best;
    };
    // 10 a kill, 100 a wave, 1 a whole second survived; the best is kept per level.
    const std::vector<Run_> runs = {{3, 1, 12.5, 142, 142}, {1, 0, 5.2, 15, 142}, {12, 4, 30.0, 550, 550}};
    for (const Run_& r : runs) {
        SCOPED_TRACE(r.score);
        engine.UnloadScene();
        counterObject = nullptr;
        Make(19);
        // The fixture does not build the contract texts, so they are added to the finished HUD
        // here. The result text is hidden first, so that its showing later is the HUD's doing.
        auto text = [&](const char* name) {
            GameObject* go = engine.CreateObject(name, hud->transform());
            go->AddComponent<RectTransform>();
            return go->AddComponent<Text>();
        };
        hud->contractStatus = text("Status");
        hud->contractResult = text("Result");
        hud->contractResult->gameObject()->SetActive(false);
        Play();
        Run(r.seconds);
        for (int i = 0; i < r.kills; ++i) hud->ContractKill();
        for (int i = 0; i < r.waves; ++i) hud->ContractWaveCleared();
        EXPECT_EQ(hud->contractScore(), r.score);
        // The wave shown is the one being fought, one more than the waves cleared.
        EXPECT_EQ(hud->contractStatus->text,
                  "WAVE " + std::to_string(r.waves + 1) + "   SCORE " + std::to_string(r.score));
        hud->ShowLevelFailDialogue();
        EXPECT_EQ(GpUiManager::BestContractScore(19), r.best);
        EXPECT_TRUE(Shown(hud->contractResult->gameObject()));
        EXPECT_EQ(hud->contractResult->text, "WAVE " + std::to_string(r.waves + 1) + "   SCORE " +
                                                 std::to_string(r.score) + "   BEST " + std::to_string(r.best));
    }
    EXPECT_EQ(GpUiManager::BestContractScore(18), 0) << "each contract level has its own best";
}

TEST_F(HudRules, ToggleFireLatchesOnPressesAndLetsGoWhenTheControlsHide) {
    std::vector<bool> fired;
    // Records the state sent to the gun, not the presses, so a press that changes nothing leaves
    // no entry.
    GpUiManager::OnFirePressed.Add(&counter(), [&](bool on) { fired.push_back(on); });
    Make(3);
    Play();
    hud->fireButtonPressed(true);
    hud->fireButtonPressed(false);
    EXPECT_EQ(fired, (std::vector<bool>{true, false})) << "held by default";
    PlayerOptions::Current().toggleFire = true;
    fired.clear();
    // Releases are ignored: the first press turns fire on, the second off, the third on again.
    // Five calls give three events and leave the gun firing for the check on HideControls.
    for (bool down : {true, false, true, false, true}) hud->fireButtonPressed(down);
    EXPECT_EQ(fired, (std::vector<bool>{true, false, true}));
    hud->HideControls();
    EXPECT_EQ(fired.back(), false) << "the gun stops with the controls";
    // Put back by hand, because the options are reached through Current() and do not belong to
    // this HUD.
    PlayerOptions::Current().toggleFire = false;
}

TEST_F(HudRules, TheRewardCountsUpAtOnceWhereItsPillComes) {
    Make(3);
    GameObject* counter = engine.CreateObject("CoinCounter", hud->transform());
    counter->AddComponent<RectTransform>();
    GameObject* amount = engine.CreateObject("Amount", counter->transform());
    amount->AddComponent<RectTransform>();
    hud->coinCounter = counter;
    hud->coinCounterText = amount->AddComponent<Text>();
    counter->SetActive(false);
    Play();
    hud->ShowLevelCompleteDialogue();
    EXPECT_TRUE(counter->activeSelf()) << "with the panel";
    EXPECT_EQ(hud->coinCounterText->text, "+0");
    Run(1.0);
    // Halfway through the two seconds, half of the 2000 should be shown; substr drops the plus
    // sign before the number is read. The tolerance of 40 allows for a few frames.
    EXPECT_NEAR(std::stoi(hud->coinCounterText->text.substr(1)), 1000, 40);
    EXPECT_FALSE(Shown(hud->coinField));
    Run(1.1);
    EXPECT_FALSE(counter->activeSelf());
    EXPECT_TRUE(Shown(hud->coinField)) << "the pill itself, two seconds in as ever";
}

TEST_F(HudRules, PaletteAndHighContrastApplyAtOnceAndComeBackOff) {
    Make(3);
    GameObject* pill = engine.CreateObject("Pill", hud->transform());
    pill->AddComponent<RectTransform>();
    Image* panel = pill->AddComponent<Image>();
    panel->sprite = Sprite::Get("pill");
    const Color dark{0.05f, 0.09f, 0.14f, 0.72f};
    panel->color = dark;
    // Taken before the palette changes; turning the options off must give back exactly this
    // colour.
    const Color green = hud->healthBarFiller->color;
    Play();
    // Gives the HUD some frames with the options still off, so the change below happens during
    // play.
    Run(0.1);
    PlayerOptions& o = PlayerOptions::Current();
    o.palette = 1;
    o.highContrast = true;
    Run(0.05);
    EXPECT_NE(hud->healthBarFiller->color, green);
    EXPECT_FLOAT_EQ(panel->color.a, 1) << "see-through panels turn opaque";
    EXPECT_TRUE(hud->criminalCount->shadow);
    o.palette = 0;
    o.highContrast = false;
    Run(0.05);
    EXPECT_EQ(hud->healthBarFiller->color, green);
    // Compared without tolerance, including the alpha of 0.72 that high contrast had raised to 1.
    EXPECT_EQ(panel->color, dark);
    EXPECT_FALSE(hud->criminalCount->shadow);
}
}
