#include "session/GameConstants.h"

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
    gameStartTime = 0;
    difference = {};
    adjustTimer = false;
    unlockNextLevel = false;
    levelFailCount = 0;
}
