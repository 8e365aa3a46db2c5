#pragma once
#include <functional>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

/// The main menu: the way into level selection, the side screens, the welcome bonus, the
/// rating prompt on every third appearance and the exit panel on the back key.
class MainMenuHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// An exit request is being handled; blocks repeats for 1 s.
    bool once = false;
    Ref<GameObject> aboutUsDialogue;
    Ref<GameObject> settingsDialogue;
    Ref<GameObject> levelSelection;
    Ref<GameObject> levelSelectionCam;
    Ref<GameObject> rateUsDialogue;
    Ref<GameObject> welcomeBonus;
    /// The daily reward dialog: the same object as the router's dailyAwardDialogue, so that one
    /// reward is shown (and claimed) once.
    Ref<GameObject> dailyReward;
    Ref<GameObject> exitPanel;
    /// The panel the daily-reward button opens: how long until the next reward (no claim there).
    Ref<GameObject> dailyRewardInfo;
    Ref<Text> dailyRewardInfoText;
    /// Shows the coin balance.
    Ref<Text> coinsText;

    void OnEnable() override;
    void OnDisable() override;
    /// The welcome bonus, the rating prompt and the menu music, once per scene load.
    void Start() override;
    /// The back key opens the exit panel, at most once a second while held; the coin balance
    /// follows the stored coins.
    void Update() override;

    void PlayButtonClicked();
    void SettingsClicked();
    /// Opens the list of replays (ReplayListScreen).
    void ReplaysClicked();
    void AboutUsClicked();
    void collectWelcomeBonus();
    void exitGame();
    void ShowLeaderBoard();
    void ShowAcheivements();
    /// The daily-reward event: shows the reward dialog.
    void showDailyReward();
    /// The daily-reward button: shows how long until the next reward.
    void DailyRewardClicked();

private:
    Routine EnableExitAd();
};
