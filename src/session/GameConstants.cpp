/*
 * Resets the session flags and exposes them to the type registry by name. They are static, so they
 * outlive a scene load, and whoever reads a flag has to clear it.
 */
#include "session/GameConstants.h"
#include "platform/core/Registry.h"

// Repeats the initial values from the header; a new field needs its line here too, or its value
// leaks from one run into the next.
void GameConstants::ResetForNewRun() {
    currentLevel = 0;
    TotalLevels = kStoryLevels;
    PlayLevel = false;
    TakeToSs = false;
    isWatchVideoLevel = false;
    takeToMm = false;
    levelComplete = false;
    levelFailed = false;
    currentRobot = 0;
    addCoins = false;
    reasonOfFailure = 0;
    isShowingWarning = false;
    // This and adjustTimer go back together: a cleared adjustTimer makes the next daily-reward
    // check take a new start instant.
    gameStartTime = 0;
    difference = {};
    adjustTimer = false;
    unlockNextLevel = false;
    levelFailCount = 0;
}

void GameConstants::Register(TypeRegistry& r) {
    r.Statics("GameConstants")
        .Field("currentLevel", &GameConstants::currentLevel)
        .Field("TotalLevels", &GameConstants::TotalLevels)
        .Field("PlayLevel", &GameConstants::PlayLevel)
        .Field("TakeToSs", &GameConstants::TakeToSs)
        .Field("isWatchVideoLevel", &GameConstants::isWatchVideoLevel)
        .Field("takeToMm", &GameConstants::takeToMm)
        .Field("levelComplete", &GameConstants::levelComplete)
        .Field("levelFailed", &GameConstants::levelFailed)
        .Field("currentRobot", &GameConstants::currentRobot)
        .Field("addCoins", &GameConstants::addCoins)
        .Field("reasonOfFailure", &GameConstants::reasonOfFailure)
        .Field("isShowingWarning", &GameConstants::isShowingWarning)
        .Field("gameStartTime", &GameConstants::gameStartTime)
        .Field("difference", &GameConstants::difference)
        .Field("adjustTimer", &GameConstants::adjustTimer)
        .Field("unlockNextLevel", &GameConstants::unlockNextLevel)
        .Field("levelFailCount", &GameConstants::levelFailCount);
}
