/*
 * Enters the gameplay components in the type registry, so that other code can reach their members
 * by name instead of through their headers. One chain of calls for each type binds strings to
 * member pointers as Field, State or Op. Nothing here creates a component or runs its code. The
 * strings are the contract: the compiler checks the member pointer but not the text, so renaming a
 * member leaves its string as it was.
 */
#include "gameplay/GameplayTypes.h"

#include "gameplay/GpUiManager.h"
#include "gameplay/LevelEndHandler.h"
#include "gameplay/LevelHandler.h"
#include "gameplay/LevelModel.h"
#include "gameplay/ObjectiveDialogueHandler.h"
#include "gameplay/PauseHandler.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// GpUiManager's overrides such as OnEnable and Update are left out, because they are virtual
// functions called through Behaviour and need no name. Its private helpers and static events are
// not entered either, so HealthLost, for one, can be reached only through UpdateHealthBar.
void RegisterGameplayTypes() {
    // Held by reference, so the entries land in the shared registry.
    auto& r = TypeRegistry::Get();
    // Data only: no operation is entered for this type. Some strings differ from their neighbours
    // in LevelHandler below, pickingPosition here against pickUpPosition there and criminalCount
    // against criminalsToKill, so a name that works on one type can fail on the other.
    r.Type<LevelModel>("LevelModel")
        .Field("isShootingLevel", &LevelModel::isShootingLevel)
        .Field("isRescueLevel", &LevelModel::isRescueLevel)
        .Field("isDualLevel", &LevelModel::isDualLevel)
        .Field("objectiveText", &LevelModel::objectiveText)
        .Field("startPosition", &LevelModel::startPosition)
        .Field("pickingPosition", &LevelModel::pickingPosition)
        .Field("criminalCount", &LevelModel::criminalCount);
    // The three kind flags, objectiveText and startPosition carry the same strings as in
    // LevelModel but are entered as State, so a lookup must name the right type as well as the
    // member.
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
    // Field entries are the scene references and the three rates; State entries are values the HUD
    // writes as it runs. The rates hold what was set before OnEnable scales two of them: a
    // timeDecreaseAmount of 0.01 runs as 0.005 up to level 13 and as 0.0025 beyond.
    // ShowLevelFailDialogue takes no reason, so a caller by name has to set
    // GameConstants::reasonOfFailure first.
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
        .State("isGamePaused", &GpUiManager::isGamePaused)
        .State("isFlying", &GpUiManager::isFlying)
        .State("isShootingLevel", &GpUiManager::isShootingLevel)
        .State("isRescueLevel", &GpUiManager::isRescueLevel)
        .State("isDualLevel", &GpUiManager::isDualLevel)
        .State("inPickingPosition", &GpUiManager::inPickingPosition)
        .State("levelNumber", &GpUiManager::levelNumber)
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
        .Op("ShowObjectiveDialogue", &GpUiManager::ShowObjectiveDialogue)
        .Op("ShowControls", &GpUiManager::ShowControls)
        .Op("HideControls", &GpUiManager::HideControls)
        .Op("ManagePickUp", &GpUiManager::ManagePickUp)
        .Op("HasPickedUp", &GpUiManager::HasPickedUp)
        .Op("ShowLoading", &GpUiManager::ShowLoading)
        .Op("ShowLevelCompleteDialogue", &GpUiManager::ShowLevelCompleteDialogue)
        .Op("TutuorialEnd", &GpUiManager::TutuorialEnd)
        .Op("ShowLevelFailDialogue", &GpUiManager::ShowLevelFailDialogue)
        .Op("ShowPauseDialogue", &GpUiManager::ShowPauseDialogue);
    // GpUiManager::ShowObjectiveDialogue calls SetObjectiveText directly on the component it
    // finds; the name entered here is a second way to the same method.
    r.Type<ObjectiveDialogueHandler>("ObjectiveDialogueHandler")
        .Field("objectiveTextField", &ObjectiveDialogueHandler::objectiveTextField)
        .State("objectiveText", &ObjectiveDialogueHandler::objectiveText)
        .Op("SetObjectiveText", &ObjectiveDialogueHandler::SetObjectiveText)
        .Op("OkButtonClicked", &ObjectiveDialogueHandler::OkButtonClicked);
    r.Type<PauseHandler>("PauseHandler")
        .Op("ResumeClicked", &PauseHandler::ResumeClicked)
        .Op("RestartClicked", &PauseHandler::RestartClicked)
        .Op("HomeClicked", &PauseHandler::HomeClicked);
    // RewardedVideoComplete is the step that follows WatchVideoClicked. It ends by calling
    // NextClicked itself, so calling both by name would raise currentLevel twice.
    r.Type<LevelEndHandler>("LevelEndHandler")
        .Op("NextClicked", &LevelEndHandler::NextClicked)
        .Op("RestartClicked", &LevelEndHandler::RestartClicked)
        .Op("HomeClicked", &LevelEndHandler::HomeClicked)
        .Op("WatchVideoClicked", &LevelEndHandler::WatchVideoClicked)
        .Op("RewardedVideoComplete", &LevelEndHandler::RewardedVideoComplete);
}
