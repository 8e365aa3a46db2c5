/*
 * Runs the main menu: Start decides which prompts greet the player, Update keeps the coin text
 * current and watches the back key, and the button methods open panels or hand over to level
 * selection. The daily reward arrives from outside through DailyRewardManager::OnClaimReward,
 * which the menu listens to between OnEnable and OnDisable. What must outlast a scene load, such
 * as the launch counters and the coins, is kept in PlayerPrefs.
 */
#include "menus/MainMenuHandler.h"

#include "menus/MenuCommon.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UiModule.h"
#include "services/CustomAnalytics.h"
#include "session/DailyRewardManager.h"
#include "session/MyPlayerPrefs.h"
#include "session/SoundManager.h"

void MainMenuHandler::OnEnable() { DailyRewardManager::OnClaimReward.Add(this, &MainMenuHandler::showDailyReward); }

// Must name the same object and method as the Add in OnEnable, so that a hidden menu is no longer
// called and a menu shown again is not subscribed twice.
void MainMenuHandler::OnDisable() { DailyRewardManager::OnClaimReward.Remove(this, &MainMenuHandler::showDailyReward); }

void MainMenuHandler::Start() {
    if (PlayerPrefs::GetInt(MyPlayerPrefs::FIRST_TIME, 0) == 0) {
        Menus::Show(welcomeBonus, true);
        // Set as soon as the bonus is shown, not when it is collected, so the panel is offered on
        // one start only.
        PlayerPrefs::SetInt(MyPlayerPrefs::FIRST_TIME, 1);
    }
    // The counter starts at 1 and grows by one per Start, so the prompt appears on the third
    // start, the sixth and so on: values 1 and 2 leave a remainder, 3 does not. Any nonzero RateUs
    // silences it for good, though the counting goes on.
    int rateIt = PlayerPrefs::GetInt(MyPlayerPrefs::RateIt, 1);
    if (PlayerPrefs::GetInt(MyPlayerPrefs::RateUs, 0) == 0 && rateIt % 3 == 0) Menus::Show(rateUsDialogue, true);
    PlayerPrefs::SetInt(MyPlayerPrefs::RateIt, rateIt + 1);
    if (SoundManager::instance) SoundManager::instance->SetMainMenuMusic(true);
}

void MainMenuHandler::Update() {
    // Read from the store every frame, so coins awarded by any other screen appear without that
    // screen having to notify the menu.
    if (coinsText) coinsText->text = std::to_string(PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0));
    // A back key that a shown back button takes (the exit panel's own, a side screen's) is that
    // button's; only a free back key asks to leave the game.
    if (!Input::BackHeld() || once || UiModule::BackKeyTaken()) return;
    Debug::Log("Inside Update");
    // Set before the routine starts, so the following frames of a held key return early;
    // EnableExitAd clears it a second later.
    once = true;
    Menus::Show(exitPanel, true);
    StartRoutine(EnableExitAd());
}

Routine MainMenuHandler::EnableExitAd() {
    co_await Wait(1.0);
    once = false;
}

void MainMenuHandler::PlayButtonClicked() {
    Menus::Click();
    // The two tracks are switched as a pair: the menu music stops before the selection music
    // starts.
    if (SoundManager::instance) {
        SoundManager::instance->SetMainMenuMusic(false);
        SoundManager::instance->SetSelectionScreenMusic(true);
    }
    Menus::Show(levelSelection, true);
    Menus::Show(levelSelectionCam, true);
    CustomAnalytics::logDesignEvent("Play_BUttonClicked");
    gameObject()->SetActive(false);
}

void MainMenuHandler::ReplaysClicked() {
    Menus::Click();
    // The list is looked up by its name among this object's children instead of through a field,
    // so renaming "Replays" in the scene makes this button do nothing but click.
    if (Transform* list = transform()->Find("Replays")) list->gameObject()->SetActive(true);
}

void MainMenuHandler::SettingsClicked() {
    Menus::Click();
    Menus::Show(settingsDialogue, true);
}

void MainMenuHandler::AboutUsClicked() {
    Menus::Click();
    Menus::Show(aboutUsDialogue, true);
}

void MainMenuHandler::collectWelcomeBonus() {
    Menus::AwardCoins(500);
    Menus::Show(welcomeBonus, false);
}

void MainMenuHandler::exitGame() { Application::Quit(); }

void MainMenuHandler::ShowLeaderBoard() { Menus::Click(); }

void MainMenuHandler::ShowAcheivements() { Menus::Click(); }

void MainMenuHandler::showDailyReward() { Menus::Show(dailyReward, true); }

void MainMenuHandler::DailyRewardClicked() {
    Menus::Click();
    // The text is filled in before the panel is shown, and is not updated again while the panel
    // stays open.
    if (dailyRewardInfoText) dailyRewardInfoText->text = DailyRewardManager::NextRewardText();
    Menus::Show(dailyRewardInfo, true);
}

void MainMenuHandler::Register(TypeRegistry& r) {
    r.Type<MainMenuHandler>("MainMenuHandler")
        .State("once", &MainMenuHandler::once)
        .Field("aboutUsDialogue", &MainMenuHandler::aboutUsDialogue)
        .Field("settingsDialogue", &MainMenuHandler::settingsDialogue)
        .Field("levelSelection", &MainMenuHandler::levelSelection)
        .Field("levelSelectionCam", &MainMenuHandler::levelSelectionCam)
        .Field("rateUsDialogue", &MainMenuHandler::rateUsDialogue)
        .Field("welcomeBonus", &MainMenuHandler::welcomeBonus)
        .Field("dailyReward", &MainMenuHandler::dailyReward)
        .Field("exitPanel", &MainMenuHandler::exitPanel)
        .Field("dailyRewardInfo", &MainMenuHandler::dailyRewardInfo)
        .Field("dailyRewardInfoText", &MainMenuHandler::dailyRewardInfoText)
        .Field("coinsText", &MainMenuHandler::coinsText)
        .Op("PlayButtonClicked", &MainMenuHandler::PlayButtonClicked)
        .Op("SettingsClicked", &MainMenuHandler::SettingsClicked)
        .Op("ReplaysClicked", &MainMenuHandler::ReplaysClicked)
        .Op("AboutUsClicked", &MainMenuHandler::AboutUsClicked)
        .Op("collectWelcomeBonus", &MainMenuHandler::collectWelcomeBonus)
        .Op("exitGame", &MainMenuHandler::exitGame)
        .Op("ShowLeaderBoard", &MainMenuHandler::ShowLeaderBoard)
        .Op("ShowAcheivements", &MainMenuHandler::ShowAcheivements)
        .Op("showDailyReward", &MainMenuHandler::showDailyReward)
        .Op("DailyRewardClicked", &MainMenuHandler::DailyRewardClicked);
}
