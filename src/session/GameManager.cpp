/*
 * Chooses which part of the scene to switch on, and passes reward events on to the screens
 * concerned. Awake picks one of three routes from the GameConstants flags, and each route clears
 * the flags it has used so that they do not steer the next load. While enabled, the object also
 * listens for the daily reward and for rewarded videos, and the flags again decide which screen
 * gets a video.
 */
#include "session/GameManager.h"

#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "session/DailyRewardManager.h"
#include "session/GameConstants.h"
#include "session/SoundManager.h"

namespace {
// Skips a reference that is not set. Routing only switches objects on, so the parts of the other
// routes have to start inactive.
void Activate(const Ref<GameObject>& obj) {
    if (obj) obj->SetActive(true);
}
}

// Level selection wins over everything else, and takeToMm wins over PlayLevel. With all flags
// false, as at the start of a run, the main menu opens.
void GameManager::Awake() {
    if (GameConstants::TakeToSs) {
        SetLevelSelection();
    } else if (!GameConstants::PlayLevel || GameConstants::takeToMm) {
        SetMm();
    } else {
        SetGame();
    }
}

void GameManager::OnEnable() {
    DailyRewardManager::OnClaimReward.Add(this, &GameManager::OnClaimReward);
    AdService::OnRewardedVideoCompleted.Add(this, &GameManager::RewardedVideoComplete);
    AdService::OnRewardedVideoClosed.Add(this, &GameManager::RewardedVideoClosed);
}

// The events are static and outlive this object, so each Add in OnEnable needs its Remove here;
// otherwise an event would keep calling an object that is gone.
void GameManager::OnDisable() {
    DailyRewardManager::OnClaimReward.Remove(this, &GameManager::OnClaimReward);
    AdService::OnRewardedVideoCompleted.Remove(this, &GameManager::RewardedVideoComplete);
    AdService::OnRewardedVideoClosed.Remove(this, &GameManager::RewardedVideoClosed);
}

void GameManager::SetLevelSelection() {
    // Clears all three routing flags, so a level or menu request left over from before cannot take
    // effect at the next load.
    GameConstants::PlayLevel = false;
    if (SoundManager::instance) SoundManager::instance->SetSelectionScreenMusic(true);
    GameConstants::TakeToSs = false;
    GameConstants::takeToMm = false;
    for (auto& obj : ssDetails) Activate(obj);
}

void GameManager::SetGame() {
    // The request is used up here: a later load with no new flag leads to the main menu.
    GameConstants::PlayLevel = false;
    Activate(Environment);
    Activate(levelHandler);
    Activate(mainCam);
    Activate(npcManager);
    Activate(gpUiManager);
    Activate(gpManager);
    Activate(character);
}

void GameManager::SetMm() {
    GameConstants::takeToMm = false;
    Activate(mainMenu);
}

void GameManager::OnClaimReward() { Activate(dailyAwardDialogue); }

// Calls the screen's operation by its name, so this class needs no knowledge of the screen's type.
// An unset screen or a failed call is only logged, with fieldName telling which reference was
// meant.
void GameManager::HandTo(const Ref<Behaviour>& screen, const char* operation, const char* fieldName) {
    if (!screen || !CallOperation(*screen, operation)) {
        Debug::Log(std::string("GameManager: ") + fieldName + " cannot take the rewarded video");
    }
}

// The order decides when flags overlap: with both unlockNextLevel and addCoins set, the level end
// gets the video. With neither set, it counts as a level selection video.
void GameManager::RewardedVideoComplete() {
    if (GameConstants::unlockNextLevel) {
        HandTo(levelEndHandler, "RewardedVideoComplete", "levelEndHandler");
    } else if (GameConstants::addCoins) {
        // Cleared before the call, so one video pays once and a new offer made during the call is
        // kept.
        GameConstants::addCoins = false;
        HandTo(robotSelectionHandler, "RewardedVideoComplete", "robotSelectionHandler");
    } else {
        HandTo(levelSelectionScript, "startWatchVideoLevel", "levelSelectionScript");
    }
}

void GameManager::RewardedVideoClosed() { GameConstants::addCoins = false; }

void GameManager::Register(TypeRegistry& r) {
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
        .Op("RewardedVideoComplete", &GameManager::RewardedVideoComplete)
        .Op("RewardedVideoClosed", &GameManager::RewardedVideoClosed);
}
