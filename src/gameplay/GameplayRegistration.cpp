/*
 * Fetches one TypeRegistry reference and passes it to the static Register of each gameplay
 * component in turn. What a type exposes is described in its own class, so a new component needs
 * only its include and one call here.
 */
#include "gameplay/GameplayRegistration.h"

#include "gameplay/CombatHud.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GpUiManager.h"
#include "gameplay/LevelEndHandler.h"
#include "gameplay/LevelHandler.h"
#include "gameplay/LevelModel.h"
#include "gameplay/ObjectiveDialogueHandler.h"
#include "gameplay/OpeningCurtain.h"
#include "gameplay/PauseHandler.h"
#include "gameplay/RadarBlips.h"
#include "platform/core/Registry.h"

void RegisterGameplayTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    LevelModel::Register(r);
    LevelHandler::Register(r);
    GpUiManager::Register(r);
    ObjectiveDialogueHandler::Register(r);
    PauseHandler::Register(r);
    LevelEndHandler::Register(r);
    GamePlayManager::Register(r);
    CombatHud::Register(r);
    RadarBlips::Register(r);
    OpeningCurtain::Register(r);
}
