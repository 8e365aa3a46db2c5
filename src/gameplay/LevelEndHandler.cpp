/*
 * Handles the end panels' buttons by setting GameConstants flags and then raising a static event,
 * so the flags must be complete before the event goes out. The video path is in two halves:
 * WatchVideoClicked only asks for the video, and RewardedVideoComplete saves the unlock and
 * carries on through NextClicked.
 */
#include "gameplay/LevelEndHandler.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "services/AdsUtility.h"
#include "session/GameConstants.h"
#include "session/MyPlayerPrefs.h"
#include "session/SoundManager.h"

namespace {
void Click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}
}

void LevelEndHandler::NextClicked() {
    GameConstants::TakeToSs = true;
    GameConstants::PlayLevel = true;
    Click();
    Time::SetTimeScale(1);
    // The last level is not passed: with 10 levels, 9 becomes 10 and 10 stays 10.
    if (GameConstants::currentLevel != GameConstants::TotalLevels) GameConstants::currentLevel += 1;
    // Overrides the two flags set at the top and clears its own, so the detour happens once. The
    // level number has already moved on by then.
    if (GameConstants::isWatchVideoLevel) {
        GameConstants::isWatchVideoLevel = false;
        GameConstants::takeToMm = true;
        GameConstants::PlayLevel = false;
        GameConstants::TakeToSs = false;
    }
    OnNextPressed.Raise();
}

void LevelEndHandler::RestartClicked() {
    GameConstants::PlayLevel = true;
    Time::SetTimeScale(1);
    Click();
    OnRestartPressed.Raise();
}

// Raises the same event as RestartClicked; the difference is that PlayLevel is left as it was.
void LevelEndHandler::HomeClicked() {
    Time::SetTimeScale(1);
    Click();
    OnRestartPressed.Raise();
}

void LevelEndHandler::WatchVideoClicked() {
    Time::SetTimeScale(1);
    Click();
    GameConstants::unlockNextLevel = true;
    AdsUtility::showRewardedVideo();
}

void LevelEndHandler::WatchReplayClicked() {
    Click();
    if (watchReplay)
        watchReplay();
    else
        Debug::Log("WATCH REPLAY: this run has no replay to watch");
}

void LevelEndHandler::RewardedVideoComplete() {
    GameConstants::unlockNextLevel = false;
    int unlocked = PlayerPrefs::GetInt(MyPlayerPrefs::LevelsUnlocked, 1);
    // Only finishing the highest unlocked level opens another: level 3 with 3 unlocked saves 4,
    // while level 2 with 5 unlocked saves nothing.
    if (unlocked == GameConstants::currentLevel && unlocked < GameConstants::TotalLevels)
        PlayerPrefs::SetInt(MyPlayerPrefs::LevelsUnlocked, GameConstants::currentLevel + 1);
    // Must come after the check above, because NextClicked changes currentLevel.
    NextClicked();
}

void LevelEndHandler::Register(TypeRegistry& r) {
    r.Type<LevelEndHandler>("LevelEndHandler")
        .Op("NextClicked", &LevelEndHandler::NextClicked)
        .Op("RestartClicked", &LevelEndHandler::RestartClicked)
        .Op("HomeClicked", &LevelEndHandler::HomeClicked)
        .Op("WatchVideoClicked", &LevelEndHandler::WatchVideoClicked)
        .Op("WatchReplayClicked", &LevelEndHandler::WatchReplayClicked)
        .Op("RewardedVideoComplete", &LevelEndHandler::RewardedVideoComplete);
}
