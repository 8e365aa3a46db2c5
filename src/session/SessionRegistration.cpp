/*
 * Publishes the session state and the scene behaviours in the shared type registry, pairing string
 * names with member pointers. GameConstants goes in as statics, since its fields belong to the
 * class, while the behaviours go in as types with the fields and operations of their instances.
 * Renaming a C++ member doesn't change its published string, so code that finds members by name
 * depends on these strings staying as they are.
 */
#include "session/SessionRegistration.h"

#include "platform/core/Registry.h"
#include "platform/ui/Image.h"
#include "session/GameConstants.h"
#include "session/GameManager.h"
#include "session/LoadingHandler.h"
#include "session/SplashVideo.h"
#include "session/dummyLoading.h"

void RegisterSessionTypes() {
    auto& r = TypeRegistry::Get();
    // The pointers lead to the live variables that GameManager and DailyRewardManager work with.
    // The TimeSpan field difference is the one member of GameConstants not listed.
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
        .Field("adjustTimer", &GameConstants::adjustTimer)
        .Field("unlockNextLevel", &GameConstants::unlockNextLevel)
        .Field("levelFailCount", &GameConstants::levelFailCount);

    // The fields are the scene references that GameManager activates or hands videos to; an unset
    // one is skipped or logged there. HandTo reaches other screens through operation names of this
    // kind.
    r.Type<GameManager>("GameManager")
        .Field("mainMenu", &GameManager::mainMenu)
        .Field("ssDetails", &GameManager::ssDetails)
        .Field("levelHandler", &GameManager::levelHandler)
        .Field("gpManager", &GameManager::gpManager)
        .Field("gpUiManager", &GameManager::gpUiManager)
        .Field("Environment", &GameManager::Environment)
        .Field("character", &GameManager::character)
        .Field("npcManager", &GameManager::npcManager)
        .Field("mainCam", &GameManager::mainCam)
        .Field("dailyAwardDialogue", &GameManager::dailyAwardDialogue)
        .Field("levelSelectionScript", &GameManager::levelSelectionScript)
        .Field("robotSelectionHandler", &GameManager::robotSelectionHandler)
        .Field("levelEndHandler", &GameManager::levelEndHandler)
        .Op("SetLevelSelection", &GameManager::SetLevelSelection)
        .Op("SetGame", &GameManager::SetGame)
        .Op("SetMm", &GameManager::SetMm)
        .Op("OnClaimReward", &GameManager::OnClaimReward)
        .Op("RewardedVideoComplete", &GameManager::RewardedVideoComplete);

    r.Type<SplashVideo>("SplashVideo").Field("sceneToLoad", &SplashVideo::sceneToLoad);
    // Registered by name alone, with no fields or operations.
    r.Type<dummyLoading>("dummyLoading");
    // alphaDecreaseAmount must be above zero or the fade loop never ends. At its default of 0.05
    // an opaque layer takes about 20 steps of 0.05 s, roughly one second.
    r.Type<LoadingHandler>("LoadingHandler")
        .Field("LoadingLayer", &LoadingHandler::LoadingLayer)
        .Field("alphaDecreaseAmount", &LoadingHandler::alphaDecreaseAmount);
}
