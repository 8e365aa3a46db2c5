/*
 * Runs the rules of a level in play and draws them on the HUD: every frame it drains the timer or
 * adds up a contract score, then moves stamina, while health arrives from outside through
 * UpdateHealthBar. Button handlers and rule changes leave as static events, so the robot and
 * weapons react without being called directly. isGamePaused gates the rules: it starts true,
 * ShowControls clears it, and HideControls, the pause dialog and a timer that runs out set it. The
 * first result to set levelComplete or levelFailed in GameConstants wins, and later ones return
 * early. Levels numbered above TotalLevels are contract levels, with a score instead of a timer.
 * Timed reveals on the result panels run as routines beside Update.
 */
#include "gameplay/GpUiManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/ObjectiveDialogueHandler.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerOptions.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/CustomAnalytics.h"
#include "session/GameConstants.h"
#include "session/MyPlayerPrefs.h"
#include "session/SoundManager.h"

namespace {
SoundManager* Sound() { return SoundManager::instance.get(); }

// An empty reference is skipped, so the callers below can pass optional HUD parts without testing
// them first.
void Show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

// An index past the end does nothing. Callers rely on this to name fixed slots such as
// commonControls[4] even when a scene fills fewer of them.
void ShowAt(const std::vector<Ref<GameObject>>& list, size_t index, bool on) {
    if (index < list.size()) Show(list[index], on);
}

void ShowAll(const std::vector<Ref<GameObject>>& list, bool on) {
    for (auto& obj : list) Show(obj, on);
}

// Clears the shared warning flag together with the sound, so the two do not disagree once a pause
// or a result has silenced the beep.
void StopWarningBeep() {
    if (auto* s = Sound()) s->PlayWarningBeepSound(false);
    GameConstants::isShowingWarning = false;
}

void SetGpSound(bool on) {
    if (auto* s = Sound()) s->SetGp(on);
}
}

void GpUiManager::OnEnable() {
    // The first HUD enabled keeps the slot while its reference holds; a later one does not replace
    // it.
    if (!instance) instance = this;
    levelNumber = GameConstants::currentLevel;
    // The rates are halved in place, on top of whatever the scene set. With the default 0.01 a
    // level up to 13 drains 0.005 a second, so a full bar lasts 200 s; above 13 it is 0.0025 and
    // 400 s. Stamina goes from 0.1 to 0.05, giving 20 s of flight from full.
    if (levelNumber > 13) timeDecreaseAmount /= 2;
    timeDecreaseAmount /= 2;
    staminaDecreaseAmount /= 2;
    // Both results must be cleared before play, since they are static and ResultTaken would
    // otherwise still see the previous run's ending and refuse a new one.
    GameConstants::levelFailed = false;
    GameConstants::levelComplete = false;
    StartRoutine(ShowRealLoading());
}

Routine GpUiManager::ShowRealLoading() {
    Show(realLoading, true);
    co_await Wait(7);
    Show(realLoading, false);
}

void GpUiManager::ApplyDeviceLayout() {
    // Binding waits for the first Update and happens once. The joystick goes in separately as the
    // first common control, or as null when that list is empty; the joined list holds the controls
    // of all three kinds, whichever the level uses.
    if (!layoutBound_) {
        std::vector<GameObject*> controls;
        for (auto* list : {&commonControls, &shootingControls, &rescueControls})
            for (auto& obj : *list) controls.push_back(obj.get());
        layout_.Bind(commonControls.empty() ? nullptr : commonControls[0].get(), controls);
        look_.Bind(gameObject(), healthBarFiller.get());
        layoutBound_ = true;
    }
    // Options are read again on each frame, so a palette or contrast change shows during play
    // without reopening the level.
    const PlayerOptions& options = PlayerOptions::Current();
    look_.Apply(options.palette, options.highContrast);
    // Hold to fly: the fly button's key clicks it when let go, which lands; taking off is
    // the key's press, here.
    GameObject* flyButton = commonControls.size() > 1 ? commonControls[1].get() : nullptr;
    // The key counts only while the robot is grounded, play is running and the fly button is
    // visible. At a pick-up point ManagePickUp hides that button, so holding the key there does
    // not start a flight.
    if (options.holdToFly && !isFlying && !isGamePaused && flyButton && flyButton->activeInHierarchy() &&
        Input::GetKeyDown("action:fly"))
        OnFlyPressed.Raise();
    const InputSource source = Input::lastSource();
    layout_.Apply(source);
    hudLayout = source == InputSource::Touch ? "touch" : source == InputSource::Gamepad ? "pad" : "keys";
}

int GpUiManager::contractScore() const {
    // The cast drops the unfinished second: 3 kills, 1 wave and 12.9 s make 30 + 100 + 12 = 142.
    return contractKills * 10 + wavesCleared * 100 + static_cast<int>(secondsSurvived);
}

int GpUiManager::BestContractScore(int level) { return PlayerPrefs::GetInt("contractBest" + std::to_string(level), 0); }

void GpUiManager::ContractKill() {
    ++contractKills;
    ShowContractStatus();
}

void GpUiManager::ContractWaveCleared() {
    ++wavesCleared;
    ShowContractStatus();
}

void GpUiManager::ShowContractStatus() {
    // The wave shown is the one being fought, one more than those cleared, so a fresh contract
    // reads WAVE 1.
    if (Text* t = contractStatus.get())
        t->SetText("WAVE " + std::to_string(wavesCleared + 1) + "   SCORE " + std::to_string(contractScore()));
}

void GpUiManager::Update() {
    ApplyDeviceLayout();
    float dt = Time::deltaTime();
    if (levelNumber > GameConstants::TotalLevels && !isGamePaused) {
        // The line is rebuilt only when the whole second changes, for example from 4.99 to 5.01,
        // or while it is still blank. Kills and cleared waves refresh it themselves, so their
        // points show without waiting for the next second.
        const int before = static_cast<int>(secondsSurvived);
        secondsSurvived += dt;
        if (static_cast<int>(secondsSurvived) != before || (contractStatus && contractStatus->text.empty()))
            ShowContractStatus();
    }
    // The positive-rate test also guards the division below.
    if (Text* t = timerText.get(); t && timerFiller && timeDecreaseAmount > 0) {
        // The bar's time left in seconds, rounded up: it reads 0:00 only once time is up.
        const int left = static_cast<int>(std::ceil(timerFiller->fillAmount / timeDecreaseAmount - 1e-4));
        char b[16];
        std::snprintf(b, sizeof b, "%d:%02d", left / 60, left % 60);
        if (t->text != b) t->SetText(b);
    }
    if (levelNumber <= GameConstants::TotalLevels && !isGamePaused && timerFiller) {
        timerFiller->fillAmount -= timeDecreaseAmount * dt;
        // Pausing here also stops the stamina rules further down in this same frame. The reason is
        // stored before the dialog opens because ShowReason later uses it as the index of the
        // stamp, and 0 is the time-out one.
        if (timerFiller->fillAmount <= 0) {
            timerFiller->fillAmount = 0;
            isGamePaused = true;
            GameConstants::reasonOfFailure = 0;
            ShowLevelFailDialogue();
        }
    }
    if (!staminaFiller) return;
    Image& stamina = *staminaFiller;
    // On the ground stamina refills at its own rate, which OnEnable does not halve: 0.1 a second
    // by default, so about 10 s from empty. From 0.99 it snaps to full, and the min keeps a long
    // frame from overshooting.
    if (!isFlying) {
        if (isGamePaused) return;
        if (stamina.fillAmount >= 0.99f)
            stamina.fillAmount = 1;
        else
            stamina.fillAmount = std::min(1.0f, stamina.fillAmount + staminaIncreaseAmount * dt);
        return;
    }
    if (isGamePaused) return;
    stamina.fillAmount -= staminaDecreaseAmount * dt;
    // An empty bar ends the flight. isFlying is cleared before the event goes out, so listeners
    // already see the robot as grounded and the refill starts on the next unpaused frame.
    if (stamina.fillAmount <= 0) {
        stamina.fillAmount = 0;
        isFlying = false;
        StopRobotFlying.Raise();
    }
}

void GpUiManager::flyButtonPressed() { OnFlyPressed.Raise(); }
void GpUiManager::fireButtonPressed(bool check) {
    // In toggle mode the release is dropped and each press flips the latch, so press, release,
    // press sends true and then false. Otherwise the raw press and release pass straight through.
    if (PlayerOptions::Current().toggleFire) {
        // A press starts the gun and the next stops it; lifting the finger or key changes nothing.
        if (!check) return;
        fireLatched_ = !fireLatched_;
        check = fireLatched_;
    }
    OnFirePressed.Raise(check);
}
void GpUiManager::equipWeaponButtonPressed() { OnEquipWeaponPressed.Raise(); }
void GpUiManager::rocketFireButtonPressed() { OnRocketFirePressed.Raise(); }

void GpUiManager::pickUpButtonPressed() {
    // Listeners hear of the pick-up while its button is still on screen; hiding it comes last, so
    // it stays hidden even if one of them shows it again.
    OnPickUpPressed.Raise();
    ShowAt(rescueControls, 0, false);
}

// Type 1 is shooting, 2 rescue and 3 dual; other values change nothing. Flags are only ever set
// here, so a second call with another type adds its controls to those of the first.
void GpUiManager::SetLevelType(int type) {
    if (type == 3)
        isDualLevel = true;
    else if (type == 2)
        isRescueLevel = true;
    else if (type == 1)
        isShootingLevel = true;
}

void GpUiManager::SetFlying(bool check) { isFlying = check; }
void GpUiManager::SetGamePaused(bool check) { isGamePaused = check; }

void GpUiManager::setRocketLauncherButton(bool check) {
    if (rocketLauncherButton) rocketLauncherButton->SetInteractable(check);
    if (check && Sound()) Sound()->playRocketSoundOnce = false;
}

void GpUiManager::UpdateHealthBar(float healthLeft) {
    // Death needs running play. HealthLost pauses it through HideControls, so another value of 0
    // does not repeat the death while the pause lasts. At the boundary, 0.4 warns and 0.41 cancels
    // the warning.
    if (healthLeft <= 0 && !isGamePaused) {
        if (auto* s = Sound()) s->PlayRobotDeathSound();
        GameConstants::reasonOfFailure = 1;
        HealthLost();
        healthLeft = 0;
    } else if (healthLeft <= 0.4f) {
        Show(GlowImage, true);
        ShowWarning.Raise();
    } else {
        Show(GlowImage, false);
        CancelWarning.Raise();
    }
    if (healthBarFiller) healthBarFiller->fillAmount = std::clamp(healthLeft, 0.0f, 1.0f);
}

// Clears the screen for the death scene but opens no result panel and sets no result flag;
// listeners of OnRobotDied take over from here. ManagePickUp is borrowed for resting the joystick
// and ending the flight, and since it also shows the pick-up button, that button is hidden again
// right after.
void GpUiManager::HealthLost() {
    StopWarningBeep();
    if (auto* s = Sound()) s->playerDied = true;
    HideControls();
    ManagePickUp();
    ShowAt(rescueControls, 0, false);
    OnRobotDied.Raise();
}

void GpUiManager::UpdateEnemyBar(std::string text) {
    if (criminalCount) criminalCount->SetText(text);
}

void GpUiManager::ShowObjectiveDialogue(std::string text) {
    Show(objectiveDialogue, true);
    if (!objectiveDialogue) return;
    if (auto* handler = objectiveDialogue->GetComponent<ObjectiveDialogueHandler>()) handler->SetObjectiveText(text);
}

// Whole groups are switched on first and the exceptions switched off afterwards, so the order
// matters: hiding a slot before its ShowAll would bring it back. A dual level gets the shooting
// group but not the rescue group, which depends on isRescueLevel alone.
void GpUiManager::ShowControls(Ref<GameObject> dialogueReference) {
    SetGpSound(true);
    Show(dialogueReference, false);
    isGamePaused = false;
    ShowAll(commonControls, true);
    if (isShootingLevel || isDualLevel) ShowAll(shootingControls, true);
    if (isRescueLevel) {
        ShowAll(rescueControls, true);
        // The pick-up button returns only if the robot still stands at a pick-up point.
        if (!inPickingPosition) ShowAt(rescueControls, 0, false);
    }
    if (levelNumber > GameConstants::TotalLevels) {
        ShowAt(shootingControls, 2, false);
        ShowAt(commonControls, 4, false);
    }
    Show(map, true);
    // Contract levels have no timer: their wave and score stand in its place.
    Show(contractPanel, levelNumber > GameConstants::TotalLevels);
    ShowAt(shootingControls, 0, false);
    ShowAt(shootingControls, 1, false);
}

void GpUiManager::HideControls() {
    isGamePaused = true;
    Show(contractPanel, false);
    // A latched gun has no release to wait for, so the stop is sent here. Without it the gun would
    // get no stop signal, and the next press after play resumes would count as the stopping one.
    if (fireLatched_) {
        fireLatched_ = false;
        OnFirePressed.Raise(false);
    }
    SetGpSound(false);
    ShowAll(commonControls, false);
    if (isShootingLevel || isDualLevel) ShowAll(shootingControls, false);
    if (isRescueLevel) ShowAll(rescueControls, false);
    Show(map, false);
}

// Also serves as the common way to bring the robot to rest at a death or a result, whose callers
// then hide the pick-up button. inPickingPosition stays true until HasPickedUp.
void GpUiManager::ManagePickUp() {
    inPickingPosition = true;
    for (size_t i = 0; i < 3; ++i) ShowAt(commonControls, i, false);
    if (!commonControls.empty() && commonControls[0]) {
        // The stick is released explicitly because hiding it may come in the middle of a drag. Its
        // base is also moved back to the rest position.
        if (auto* stick = commonControls[0]->GetComponentInChildren<Joystick>(true)) stick->Release();
    }
    ShowAt(rescueControls, 0, true);
    if (joystickBase && joyStickPosition) joystickBase->SetPosition(joyStickPosition->position());
    DisableJoyStick.Raise();
    StopRobotFlying.Raise();
}

void GpUiManager::HasPickedUp() {
    inPickingPosition = false;
    for (size_t i = 0; i < 3; ++i) ShowAt(commonControls, i, true);
}

void GpUiManager::ShowLoading() {
    SetGpSound(false);
    Show(dummyLoading, true);
}

bool GpUiManager::ResultTaken() { return GameConstants::levelFailed || GameConstants::levelComplete; }

int GpUiManager::AwardCoins(int amount) {
    // One transaction: a crash between the two would leave the total short of the awards.
    PlayerPrefs::Batch together;
    int coins = PlayerPrefs::AddInt(MyPlayerPrefs::coins, amount, 0);
    PlayerPrefs::AddInt(MyPlayerPrefs::totalCoinsEarned, amount, 0);
    return coins;
}

void GpUiManager::ShowLevelCompleteDialogue() {
    // Setting the flag straight after this guard shuts out a failure that arrives later, and keeps
    // a second call from paying the coins twice.
    if (ResultTaken()) return;
    StopWarningBeep();
    GameConstants::levelComplete = true;
    int unlocked = PlayerPrefs::GetInt(MyPlayerPrefs::LevelsUnlocked, 1);
    // Only winning the newest unlocked level opens another: with 5 unlocked, level 5 opens 6,
    // while replaying level 3 changes nothing. The upper bound keeps the count from passing
    // TotalLevels.
    if (unlocked == levelNumber && unlocked < GameConstants::TotalLevels)
        PlayerPrefs::SetInt(MyPlayerPrefs::LevelsUnlocked, levelNumber + 1);
    int coins = AwardCoins(2000);
    if (coinText) coinText->SetText(std::to_string(coins));
    if (auto* s = Sound()) s->levelCompleted = true;
    HideControls();
    ManagePickUp();
    ShowAt(rescueControls, 0, false);
    if (auto* s = Sound()) s->PlayLevelCompleteSound();
    Show(levelCompleteDialogue, true);
    CustomAnalytics::logDesignEvent(CustomAnalytics::LevelEventName("User_LevelComplete_", levelNumber));
    StartRoutine(ShowCoins(true));
    // Both routines run for the same 2 s, so the counter disappears about when ShowCoins brings up
    // the pill in its place.
    StartRoutine(CountCoinsUp(coinCounter, coinCounterText, 2000));
}

// Ends the level with the same one-result guard and unlock step as a normal win, but pays 1000
// coins and uses the second set of coin fields.
void GpUiManager::TutuorialEnd() {
    if (ResultTaken()) return;
    GameConstants::levelComplete = true;
    if (PlayerPrefs::GetInt(MyPlayerPrefs::LevelsUnlocked, 1) == levelNumber)
        PlayerPrefs::SetInt(MyPlayerPrefs::LevelsUnlocked, levelNumber + 1);
    int coins = AwardCoins(1000);
    if (coinText2) coinText2->SetText(std::to_string(coins));
    if (auto* s = Sound()) {
        s->SetGp(false);
        s->levelCompleted = true;
        s->PlayLevelCompleteSound();
    }
    Show(tutorialEndDialogue, true);
    StartRoutine(ShowCoins(false));
    StartRoutine(CountCoinsUp(coinCounter2, coinCounterText2, 1000));
}

void GpUiManager::ShowLevelFailDialogue() {
    if (ResultTaken()) return;
    StopWarningBeep();
    GameConstants::levelFailed = true;
    if (auto* s = Sound()) {
        s->playerDied = true;
        s->levelCompleted = true;
    }
    HideControls();
    ManagePickUp();
    ShowAt(rescueControls, 0, false);
    if (auto* s = Sound()) s->PlayLevelFailSound();
    GameConstants::levelFailCount += 1;
    // The video offer comes on every second failure, counted across levels, and only on the newest
    // unlocked level while there is a further one to open. Contract levels lie above TotalLevels
    // and never get it.
    if (GameConstants::levelFailCount % 2 == 0 &&
        PlayerPrefs::GetInt(MyPlayerPrefs::LevelsUnlocked, 1) == GameConstants::currentLevel &&
        GameConstants::currentLevel < GameConstants::TotalLevels)
        Show(watchVideoToUnlock, true);
    CustomAnalytics::logDesignEvent(CustomAnalytics::LevelEventName("User_LevelFail_", levelNumber));
    // The stored best is written only when beaten, so an equal score leaves it alone. With a best
    // of 300, a score of 340 is saved and shown in both places, while 250 shows BEST 300.
    if (levelNumber > GameConstants::TotalLevels) {
        const int score = contractScore();
        int best = BestContractScore(levelNumber);
        if (score > best) {
            best = score;
            PlayerPrefs::SetInt("contractBest" + std::to_string(levelNumber), score);
        }
        if (Text* t = contractResult.get()) {
            t->SetText("WAVE " + std::to_string(wavesCleared + 1) + "   SCORE " + std::to_string(score) + "   BEST " +
                       std::to_string(best));
            t->gameObject()->SetActive(true);
        }
    }
    Show(levelFailDialogue, true);
    StartRoutine(ShowReason());
}

void GpUiManager::ShowPauseDialogue() {
    StopWarningBeep();
    // Not 0: timed routines still advance, only very slowly.
    Time::SetTimeScale(0.00001f);
    isGamePaused = true;
    Show(pauseDialogue, true);
    CustomAnalytics::logDesignEvent(CustomAnalytics::LevelEventName("User_LevelPause_", levelNumber));
}

void GpUiManager::OnApplicationFocus(bool hasFocus) {
    // Nothing to pause before the controls first appear, during another pause or after a result.
    // Without the ResultTaken test, losing focus could put the pause dialog over a result panel.
    if (hasFocus || isGamePaused || ResultTaken()) return;
    if (pauseDialogue && pauseDialogue->activeSelf()) return;
    ShowPauseDialogue();
}

Routine GpUiManager::ShowReason() {
    co_await Wait(2);
    // The max matters because a negative reason cast to size_t would become a huge index; ShowAt
    // ignores one beyond the list, in which case the sound still plays but no stamp appears.
    ShowAt(reasonsOfLevelFail, static_cast<size_t>(std::max(0, GameConstants::reasonOfFailure)), true);
    co_await Wait(0.3);
    if (auto* s = Sound()) s->PlayStampSound();
}

// The references are taken by value because the routine outlives the call that starts it, and they
// are tested again after each wait.
Routine GpUiManager::CountCoinsUp(Ref<GameObject> counter, Ref<Text> amountText, int amount) {
    if (!counter) co_return;
    counter->SetActive(true);
    // The panel is never empty: the reward counts up where its pill comes two seconds later.
    for (double t = 0; t < 2; t += Time::deltaTime()) {
        // With 2000 coins the text reads +1000 after one second. The loop stops before t reaches
        // 2, so the exact total is left to the coin pill.
        if (Text* c = amountText.get()) c->SetText("+" + std::to_string(static_cast<int>(amount * t / 2)));
        co_await NextFrame();
    }
    if (GameObject* g = counter.get()) g->SetActive(false);
}

// True picks the level-complete coin field, false the tutorial one. The sound follows 0.3 s after
// the pill appears.
Routine GpUiManager::ShowCoins(bool val) {
    co_await Wait(2);
    Show(val ? coinField : coinField2, true);
    co_await Wait(0.3);
    if (auto* s = Sound()) s->PlaycoinSound();
}

// Scene references and tunable rates are listed as fields, values that change during play as
// state, and contractScore as a property because it is computed on demand. Names are plain
// strings, so renaming a member here does not rename its entry.
void GpUiManager::Register(TypeRegistry& r) {
    r.Type<GpUiManager>("GpUiManager")
        .Field("commonControls", &GpUiManager::commonControls)
        .Field("shootingControls", &GpUiManager::shootingControls)
        .Field("rescueControls", &GpUiManager::rescueControls)
        .Field("rocketLauncherButton", &GpUiManager::rocketLauncherButton)
        .Field("map", &GpUiManager::map)
        .Field("healthBarFiller", &GpUiManager::healthBarFiller)
        .Field("timerFiller", &GpUiManager::timerFiller)
        .Field("staminaFiller", &GpUiManager::staminaFiller)
        .Field("criminalCount", &GpUiManager::criminalCount)
        .Field("GlowImage", &GpUiManager::GlowImage)
        .Field("objectiveDialogue", &GpUiManager::objectiveDialogue)
        .Field("realLoading", &GpUiManager::realLoading)
        .Field("dummyLoading", &GpUiManager::dummyLoading)
        .Field("joystickBase", &GpUiManager::joystickBase)
        .Field("joyStickPosition", &GpUiManager::joyStickPosition)
        .Field("timeDecreaseAmount", &GpUiManager::timeDecreaseAmount)
        .Field("staminaIncreaseAmount", &GpUiManager::staminaIncreaseAmount)
        .Field("staminaDecreaseAmount", &GpUiManager::staminaDecreaseAmount)
        .Field("levelCompleteDialogue", &GpUiManager::levelCompleteDialogue)
        .Field("tutorialEndDialogue", &GpUiManager::tutorialEndDialogue)
        .Field("levelFailDialogue", &GpUiManager::levelFailDialogue)
        .Field("watchVideoToUnlock", &GpUiManager::watchVideoToUnlock)
        .Field("reasonsOfLevelFail", &GpUiManager::reasonsOfLevelFail)
        .Field("pauseDialogue", &GpUiManager::pauseDialogue)
        .Field("coinField", &GpUiManager::coinField)
        .Field("coinText", &GpUiManager::coinText)
        .Field("coinField2", &GpUiManager::coinField2)
        .Field("coinText2", &GpUiManager::coinText2)
        .Field("coinCounter", &GpUiManager::coinCounter)
        .Field("coinCounterText", &GpUiManager::coinCounterText)
        .Field("coinCounter2", &GpUiManager::coinCounter2)
        .Field("coinCounterText2", &GpUiManager::coinCounterText2)
        .Field("timerText", &GpUiManager::timerText)
        .Field("contractPanel", &GpUiManager::contractPanel)
        .Field("contractStatus", &GpUiManager::contractStatus)
        .Field("contractResult", &GpUiManager::contractResult)
        .State("isGamePaused", &GpUiManager::isGamePaused)
        .State("isFlying", &GpUiManager::isFlying)
        .State("isShootingLevel", &GpUiManager::isShootingLevel)
        .State("isRescueLevel", &GpUiManager::isRescueLevel)
        .State("isDualLevel", &GpUiManager::isDualLevel)
        .State("inPickingPosition", &GpUiManager::inPickingPosition)
        .State("levelNumber", &GpUiManager::levelNumber)
        .State("hudLayout", &GpUiManager::hudLayout)
        .State("contractKills", &GpUiManager::contractKills)
        .State("wavesCleared", &GpUiManager::wavesCleared)
        .State("secondsSurvived", &GpUiManager::secondsSurvived)
        .Property("contractScore", &GpUiManager::contractScore)
        .Op("flyButtonPressed", &GpUiManager::flyButtonPressed)
        .Op("fireButtonPressed", &GpUiManager::fireButtonPressed)
        .Op("equipWeaponButtonPressed", &GpUiManager::equipWeaponButtonPressed)
        .Op("rocketFireButtonPressed", &GpUiManager::rocketFireButtonPressed)
        .Op("pickUpButtonPressed", &GpUiManager::pickUpButtonPressed)
        .Op("SetLevelType", &GpUiManager::SetLevelType)
        .Op("SetFlying", &GpUiManager::SetFlying)
        .Op("SetGamePaused", &GpUiManager::SetGamePaused)
        .Op("setRocketLauncherButton", &GpUiManager::setRocketLauncherButton)
        .Op("UpdateHealthBar", &GpUiManager::UpdateHealthBar)
        .Op("UpdateEnemyBar", &GpUiManager::UpdateEnemyBar)
        .Op("ContractKill", &GpUiManager::ContractKill)
        .Op("ContractWaveCleared", &GpUiManager::ContractWaveCleared)
        .Op("ShowObjectiveDialogue", &GpUiManager::ShowObjectiveDialogue)
        .Op("ShowControls", &GpUiManager::ShowControls)
        .Op("HideControls", &GpUiManager::HideControls)
        .Op("ManagePickUp", &GpUiManager::ManagePickUp)
        .Op("HasPickedUp", &GpUiManager::HasPickedUp)
        .Op("ShowLoading", &GpUiManager::ShowLoading)
        .Op("ShowLevelCompleteDialogue", &GpUiManager::ShowLevelCompleteDialogue)
        .Op("TutuorialEnd", &GpUiManager::TutuorialEnd)
        .Op("ShowLevelFailDialogue", &GpUiManager::ShowLevelFailDialogue)
        .Op("ShowPauseDialogue", &GpUiManager::ShowPauseDialogue)
        .Op("OnApplicationFocus", &GpUiManager::OnApplicationFocus);
}
