/*
 * Copies the current level's description when enabled, then announces it through static events
 * from timed routines. AddDelay tells the level's kind and targets, while StartGamePlay, SetGame
 * and spawn form a chain in which each starts the next. The two lines run side by side and share
 * the copied members.
 */
#include "gameplay/LevelHandler.h"

#include "gameplay/LevelModel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "session/GameConstants.h"

// The level number is the child index, with no offset: five children serve levels 0 to 4, and any
// other number gives null.
LevelModel* LevelHandler::ModelOf(int level) const {
    if (level < 0 || level >= transform()->childCount()) return nullptr;
    return transform()->GetChild(level)->gameObject()->GetComponent<LevelModel>();
}

void LevelHandler::OnEnable() {
    currentLevel = GameConstants::currentLevel;
    if (currentLevel > GameConstants::TotalLevels) Debug::Log("PlayingWarRobots");
    levelModel = ModelOf(currentLevel);
    // Without a description no routine starts, so none of the timed events are raised for this
    // level.
    if (!levelModel) {
        Debug::Log("LevelHandler: no level description for level " + std::to_string(currentLevel));
        return;
    }
    startPosition = levelModel->startPosition;
    isShootingLevel = levelModel->isShootingLevel;
    isRescueLevel = levelModel->isRescueLevel;
    isDualLevel = levelModel->isDualLevel;
    objectiveText = levelModel->objectiveText;
    // The waits add up along the chain: AddDelay speaks at 2 s, SetGame acts at 7 + 2 = 9 s, and
    // spawn at 9 + 2 = 11 s.
    StartRoutine(AddDelay());
    StartRoutine(StartGamePlay());
}

void LevelHandler::SetObjectiveText() { SetLevelObjectiveText.Raise(objectiveText); }

void LevelHandler::SetPickingPosition() {
    if (!levelModel) return;
    // Rescue is tested first and returns, so a rescue level never announces an enemy count. A dual
    // level goes on below and announces both the position and the count.
    if (isRescueLevel) {
        pickUpPosition = levelModel->pickingPosition;
        SetPickUpPosition.Raise(pickUpPosition.get());
        return;
    }
    if (!isShootingLevel && !isDualLevel) return;
    // Stored before the listener check, so the count is right even when nobody listens for it.
    criminalsToKill = levelModel->criminalCount;
    if (isDualLevel) {
        pickUpPosition = levelModel->pickingPosition;
        SetPickUpPosition.Raise(pickUpPosition.get());
    }
    if (SetEnemiesToKill.ListenerCount() > 0) {
        SetEnemiesToKill.Raise(criminalsToKill);
        Debug::Log("criminalsToKill " + std::to_string(criminalsToKill));
    }
}

void LevelHandler::SpawnAtStartPosition() { SetStartPosition.Raise(startPosition.get()); }

Routine LevelHandler::AddDelay() {
    co_await Wait(2);
    // The kind goes out before the positions and counts, so listeners know the type of level by
    // the time those arrive. The flags are tested one by one, and each set flag raises its own
    // code.
    if (isShootingLevel) SetLevelType.Raise(1);
    if (isRescueLevel) SetLevelType.Raise(2);
    if (isDualLevel) SetLevelType.Raise(3);
    if (currentLevel <= GameConstants::TotalLevels) SetPickingPosition();
}

Routine LevelHandler::StartGamePlay() {
    // The HUD covers these seconds with its loading panel.
    co_await Wait(7);
    StartRoutine(SetGame());
}

Routine LevelHandler::SetGame() {
    co_await Wait(2);
    if (isShootingLevel || isDualLevel) ShowWeaponary.Raise();
    // Looked up again from the number taken in OnEnable, not from the session, which keeps this
    // run on its own level.
    levelModel = ModelOf(currentLevel);
    // OpeningCurtain reads this object's active state to tell that the level is live.
    if (levelModel) levelModel->gameObject()->SetActive(true);
    StartRoutine(spawn());
}

// The last step: the start position is announced 2 s after the level's objects have been switched
// on.
Routine LevelHandler::spawn() {
    co_await Wait(2);
    SpawnAtStartPosition();
}

void LevelHandler::Register(TypeRegistry& r) {
    r.Type<LevelHandler>("LevelHandler")
        .State("levelModel", &LevelHandler::levelModel)
        .State("currentLevel", &LevelHandler::currentLevel)
        .State("isShootingLevel", &LevelHandler::isShootingLevel)
        .State("isRescueLevel", &LevelHandler::isRescueLevel)
        .State("isDualLevel", &LevelHandler::isDualLevel)
        .State("objectiveText", &LevelHandler::objectiveText)
        .State("startPosition", &LevelHandler::startPosition)
        .State("pickUpPosition", &LevelHandler::pickUpPosition)
        .State("criminalsToKill", &LevelHandler::criminalsToKill)
        .Op("SetObjectiveText", &LevelHandler::SetObjectiveText)
        .Op("SetPickingPosition", &LevelHandler::SetPickingPosition)
        .Op("SpawnAtStartPosition", &LevelHandler::SpawnAtStartPosition);
}
