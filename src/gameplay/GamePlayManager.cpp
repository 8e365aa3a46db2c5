/*
 * Links the level's handlers, the robot and the on-screen interface, which reach one another
 * through this object. It subscribes to static events while enabled, and its handlers mostly pass
 * the call on to the robot's controller, the interface manager or a mission handler. The logic it
 * keeps for itself is the kill count: an enemy's death is noted first, then the kill is counted,
 * and that decides whether a new wave, a pick-up stage or the level's end follows. Timed effects
 * such as the warning blink, the death scene and the slow-motion finish run as routines.
 */
#include "gameplay/GamePlayManager.h"

#include "combat/CharacterDamage.h"
#include "combat/HomingMissile_Launcher.h"
#include "combat/LauncherMechanics_Handler.h"
#include "combat/MiniGun_FireScript_Handler.h"
#include "combat/NPCAttack.h"
#include "gameplay/GpUiManager.h"
#include "gameplay/LevelEndHandler.h"
#include "gameplay/LevelHandler.h"
#include "gameplay/LevelModel.h"
#include "gameplay/ObjectiveDialogueHandler.h"
#include "gameplay/PauseHandler.h"
#include "missions/AccidentHandler.h"
#include "missions/AmbulanceHandler.h"
#include "missions/DropPerson.h"
#include "missions/FinalSpotHandler.h"
#include "missions/HiestHandler.h"
#include "missions/PersonHitHandler.h"
#include "missions/PersonSwitchingHandler.h"
#include "missions/PickUpHandler.h"
#include "missions/RobotBattleHandler.h"
#include "missions/RoofTopFireHandler.h"
#include "missions/TriosLevelHandler.h"
#include "missions/TutorialHandler.h"
#include "missions/petrolPumpBlastHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/store/PlayerOptions.h"
#include "robot/HeroCamera.h"
#include "robot/HeroControllerExtension.h"
#include "robot/HeroCtrl.h"
#include "robot/ShakeCamera.h"
#include "session/GameConstants.h"
#include "session/SoundManager.h"

namespace {
// Null when there is no sound manager, so each caller tests the result before it plays anything.
SoundManager* Sound() { return SoundManager::instance.get(); }

/// A missing receiver is skipped, as every optional reference of the level is.
template <class T, class... Args>
void Tell(const Ref<T>& receiver, void (T::*call)(Args...), Args... args) {
    // T is deduced from both the receiver and the method pointer, so the method must be declared
    // in the receiver's own class, not inherited. Args is deduced twice as well: an argument must
    // have exactly the parameter's type, since no conversion is made (an int for a bool parameter
    // does not compile).
    if (T* r = receiver.get()) (r->*call)(args...);
}
}

// Looks up the robot's parts once and keeps them for the handlers below. A part that is not found
// stays null, and the handlers that use it then do nothing with it, so a scene without a robot or
// a camera still runs.
void GamePlayManager::Awake() {
    if (myPlayer) {
        // The lookup under the robot comes first and wins: the camera object is searched for a
        // HeroCamera only when the robot has none.
        playerController = myPlayer->GetComponent<HeroCtrl>();
        playerControllerExtension = myPlayer->GetComponent<HeroControllerExtension>();
        playerCamera = myPlayer->GetComponentInChildren<HeroCamera>(true);
    }
    if (playerCam) {
        camObj = playerCam->GetComponent<ShakeCamera>();
        // The orbit camera may sit on the camera object rather than under the robot.
        if (!playerCamera) playerCamera = playerCam->GetComponentInChildren<HeroCamera>(true);
    }
    // Puts the chosen robot's texture on the shared material at the start; with no texture for
    // that robot the material keeps the one it has.
    SetSkin(RobotTexture());
}

// The events are static members of their classes, so one subscription hears every sender of that
// class. Each line here needs its twin in OnDisable, with the same event and the same method.
void GamePlayManager::OnEnable() {
    LevelHandler::SetLevelType.Add(this, &GamePlayManager::SetLevelType);
    LevelHandler::SetLevelObjectiveText.Add(this, &GamePlayManager::SetLevelObjectiveText);
    LevelHandler::ShowWeaponary.Add(this, &GamePlayManager::ShowWeaponary);
    LevelHandler::SetStartPosition.Add(this, &GamePlayManager::SetStartPosition);
    LevelHandler::SetPickUpPosition.Add(this, &GamePlayManager::SetPickUpPosition);
    LevelHandler::SetEnemiesToKill.Add(this, &GamePlayManager::SetEnemiesToKill);
    GpUiManager::OnFlyPressed.Add(this, &GamePlayManager::OnFlyPressed);
    GpUiManager::OnFirePressed.Add(this, &GamePlayManager::OnFirePressed);
    GpUiManager::OnEquipWeaponPressed.Add(this, &GamePlayManager::OnEquipWeaponPressed);
    GpUiManager::OnRocketFirePressed.Add(this, &GamePlayManager::OnRocketFirePressed);
    GpUiManager::OnPickUpPressed.Add(this, &GamePlayManager::OnPickUpPressed);
    GpUiManager::DisableJoyStick.Add(this, &GamePlayManager::DisableJoyStick);
    GpUiManager::StopRobotFlying.Add(this, &GamePlayManager::StopRobotFlying);
    GpUiManager::ShowWarning.Add(this, &GamePlayManager::ShowWarning);
    GpUiManager::CancelWarning.Add(this, &GamePlayManager::CancelWarning);
    GpUiManager::OnRobotDied.Add(this, &GamePlayManager::OnRobotDied);
    HeroControllerExtension::NormalizedHealthLeft.Add(this, &GamePlayManager::NormalizedHealthLeft);
    HeroControllerExtension::HasPickedUpPerson.Add(this, &GamePlayManager::HasPickedUpPerson);
    HeroControllerExtension::SwitchPersons.Add(this, &GamePlayManager::SwitchPersons);
    HeroControllerExtension::OnLandingEffect.Add(this, &GamePlayManager::OnLandingEffect);
    HeroControllerExtension::OnSetPosition.Add(this, &GamePlayManager::OnSetPosition);
    HeroCtrl::RobotFlyingStopped.Add(this, &GamePlayManager::RobotFlyingStopped);
    LauncherMechanics_Handler::SetRocketButton.Add(this, &GamePlayManager::SetRocketButton);
    MiniGun_FireScript_Handler::SetYAxis.Add(this, &GamePlayManager::SetYAxis);
    ObjectiveDialogueHandler::ShowControls.Add(this, &GamePlayManager::ShowControls);
    // The pause menu's event has another name but ends in the same handler as the objective
    // dialogue's, and both pass the dialogue that asked.
    PauseHandler::ShowGameControls.Add(this, &GamePlayManager::ShowControls);
    LevelEndHandler::OnNextPressed.Add(this, &GamePlayManager::OnNextPressed);
    LevelEndHandler::OnRestartPressed.Add(this, &GamePlayManager::OnRestartPressed);
    PauseHandler::OnRestartPressed.Add(this, &GamePlayManager::OnRestartPressed);
    PickUpHandler::OnPickingPosition.Add(this, &GamePlayManager::OnPickingPosition);
    DropPerson::OnDropingPosition.Add(this, &GamePlayManager::OnDropingPosition);
    FinalSpotHandler::LevelCompleteHandler.Add(this, &GamePlayManager::LevelCompleteHandler);
    PersonHitHandler::ShowLevelObjective.Add(this, &GamePlayManager::ShowLevelObjective);
    AccidentHandler::ShowLevelObjective.Add(this, &GamePlayManager::ShowLevelObjective);
    AmbulanceHandler::ShowLevelObjective.Add(this, &GamePlayManager::ShowLevelObjective);
    RoofTopFireHandler::ShowLevelObjective.Add(this, &GamePlayManager::ShowLevelObjective);
    petrolPumpBlastHandler::ShowLevelObjective.Add(this, &GamePlayManager::ShowLevelObjective);
    TriosLevelHandler::ShowLevelObjective.Add(this, &GamePlayManager::ShowLevelObjective);
    TriosLevelHandler::OnExitPickingPosition.Add(this, &GamePlayManager::OnExitPickingPosition);
    // Second source of the pick-up point, besides LevelHandler: whichever event came last decides
    // where the robot is placed next.
    TriosLevelHandler::SetPickUpPosition.Add(this, &GamePlayManager::SetPickUpPosition);
    HiestHandler::ShowLevelObjective.Add(this, &GamePlayManager::ShowLevelObjective);
    TutorialHandler::DisableJoyStick.Add(this, &GamePlayManager::DisableJoyStick);
    // The tutorial's event shares its name with the one of FinalSpotHandler but goes to a
    // different method: the tutorial ends through TutuorialEnd, without the time scale reset and
    // the level complete dialogue.
    TutorialHandler::LevelCompleteHandler.Add(this, &GamePlayManager::TutuorialEnd);
    NPCAttack::ConsumePlayerHealth.Add(this, &GamePlayManager::ConsumePlayerHealth);
    CharacterDamage::EnemyDying.Add(this, &GamePlayManager::EnemyDying);
    CharacterDamage::EnemyKilled.Add(this, &GamePlayManager::EnemyKilled);
    MiniGun_FireScript_Handler::GunBulletsFired.Add(this, &GamePlayManager::GunBulletsFired);
    HomingMissile_Launcher::RocketFired.Add(this, &GamePlayManager::RocketFired);
    // Battles announce their own counts through the same handler as LevelHandler, so a new wave
    // replaces the total that EnemyKilled compares with.
    RobotBattleHandler::SetEnemiesToKill.Add(this, &GamePlayManager::SetEnemiesToKill);
    RobotBattleHandler::ShowLevelObjective.Add(this, &GamePlayManager::ShowLevelObjective);
}

// Undoes OnEnable line by line. The events are static and outlive this object, and each reload of
// the scene brings a new manager, so a subscription left behind would still point at the old one.
void GamePlayManager::OnDisable() {
    LevelHandler::SetLevelType.Remove(this, &GamePlayManager::SetLevelType);
    LevelHandler::SetLevelObjectiveText.Remove(this, &GamePlayManager::SetLevelObjectiveText);
    LevelHandler::ShowWeaponary.Remove(this, &GamePlayManager::ShowWeaponary);
    LevelHandler::SetStartPosition.Remove(this, &GamePlayManager::SetStartPosition);
    LevelHandler::SetPickUpPosition.Remove(this, &GamePlayManager::SetPickUpPosition);
    LevelHandler::SetEnemiesToKill.Remove(this, &GamePlayManager::SetEnemiesToKill);
    GpUiManager::OnFlyPressed.Remove(this, &GamePlayManager::OnFlyPressed);
    GpUiManager::OnFirePressed.Remove(this, &GamePlayManager::OnFirePressed);
    GpUiManager::OnEquipWeaponPressed.Remove(this, &GamePlayManager::OnEquipWeaponPressed);
    GpUiManager::OnRocketFirePressed.Remove(this, &GamePlayManager::OnRocketFirePressed);
    GpUiManager::OnPickUpPressed.Remove(this, &GamePlayManager::OnPickUpPressed);
    GpUiManager::DisableJoyStick.Remove(this, &GamePlayManager::DisableJoyStick);
    GpUiManager::StopRobotFlying.Remove(this, &GamePlayManager::StopRobotFlying);
    GpUiManager::ShowWarning.Remove(this, &GamePlayManager::ShowWarning);
    GpUiManager::CancelWarning.Remove(this, &GamePlayManager::CancelWarning);
    GpUiManager::OnRobotDied.Remove(this, &GamePlayManager::OnRobotDied);
    HeroControllerExtension::NormalizedHealthLeft.Remove(this, &GamePlayManager::NormalizedHealthLeft);
    HeroControllerExtension::HasPickedUpPerson.Remove(this, &GamePlayManager::HasPickedUpPerson);
    HeroControllerExtension::SwitchPersons.Remove(this, &GamePlayManager::SwitchPersons);
    HeroControllerExtension::OnLandingEffect.Remove(this, &GamePlayManager::OnLandingEffect);
    HeroControllerExtension::OnSetPosition.Remove(this, &GamePlayManager::OnSetPosition);
    HeroCtrl::RobotFlyingStopped.Remove(this, &GamePlayManager::RobotFlyingStopped);
    LauncherMechanics_Handler::SetRocketButton.Remove(this, &GamePlayManager::SetRocketButton);
    MiniGun_FireScript_Handler::SetYAxis.Remove(this, &GamePlayManager::SetYAxis);
    ObjectiveDialogueHandler::ShowControls.Remove(this, &GamePlayManager::ShowControls);
    PauseHandler::ShowGameControls.Remove(this, &GamePlayManager::ShowControls);
    LevelEndHandler::OnNextPressed.Remove(this, &GamePlayManager::OnNextPressed);
    LevelEndHandler::OnRestartPressed.Remove(this, &GamePlayManager::OnRestartPressed);
    PauseHandler::OnRestartPressed.Remove(this, &GamePlayManager::OnRestartPressed);
    PickUpHandler::OnPickingPosition.Remove(this, &GamePlayManager::OnPickingPosition);
    DropPerson::OnDropingPosition.Remove(this, &GamePlayManager::OnDropingPosition);
    FinalSpotHandler::LevelCompleteHandler.Remove(this, &GamePlayManager::LevelCompleteHandler);
    PersonHitHandler::ShowLevelObjective.Remove(this, &GamePlayManager::ShowLevelObjective);
    AccidentHandler::ShowLevelObjective.Remove(this, &GamePlayManager::ShowLevelObjective);
    AmbulanceHandler::ShowLevelObjective.Remove(this, &GamePlayManager::ShowLevelObjective);
    RoofTopFireHandler::ShowLevelObjective.Remove(this, &GamePlayManager::ShowLevelObjective);
    petrolPumpBlastHandler::ShowLevelObjective.Remove(this, &GamePlayManager::ShowLevelObjective);
    TriosLevelHandler::ShowLevelObjective.Remove(this, &GamePlayManager::ShowLevelObjective);
    TriosLevelHandler::OnExitPickingPosition.Remove(this, &GamePlayManager::OnExitPickingPosition);
    TriosLevelHandler::SetPickUpPosition.Remove(this, &GamePlayManager::SetPickUpPosition);
    HiestHandler::ShowLevelObjective.Remove(this, &GamePlayManager::ShowLevelObjective);
    TutorialHandler::DisableJoyStick.Remove(this, &GamePlayManager::DisableJoyStick);
    TutorialHandler::LevelCompleteHandler.Remove(this, &GamePlayManager::TutuorialEnd);
    NPCAttack::ConsumePlayerHealth.Remove(this, &GamePlayManager::ConsumePlayerHealth);
    CharacterDamage::EnemyDying.Remove(this, &GamePlayManager::EnemyDying);
    CharacterDamage::EnemyKilled.Remove(this, &GamePlayManager::EnemyKilled);
    MiniGun_FireScript_Handler::GunBulletsFired.Remove(this, &GamePlayManager::GunBulletsFired);
    HomingMissile_Launcher::RocketFired.Remove(this, &GamePlayManager::RocketFired);
    RobotBattleHandler::SetEnemiesToKill.Remove(this, &GamePlayManager::SetEnemiesToKill);
    RobotBattleHandler::ShowLevelObjective.Remove(this, &GamePlayManager::ShowLevelObjective);
}

// Takes the number of kills that wins level 1 from the level's description. The model the handler
// already holds is preferred; otherwise it is looked up by the current level number. With no
// handler or no model, count keeps the value it had.
void GamePlayManager::Start() {
    if (levelHandler) {
        LevelModel* model = levelHandler->levelModel ? levelHandler->levelModel.get()
                                                     : levelHandler->ModelOf(GameConstants::currentLevel);
        if (model) count = model->criminalCount;
    }
    // The bar is drawn after a wait of 10. The routine reads the counters when the wait ends, so
    // it shows kills and totals that arrived in the meantime.
    StartRoutine(UpdateEnemyBar(10));
}

// The index comes from a global, so it is checked against both ends of the list. With three
// textures, 0 to 2 give a texture, while -1 and 3 give null, which SetSkin ignores.
std::shared_ptr<Texture> GamePlayManager::RobotTexture() const {
    int robot = GameConstants::currentRobot;
    if (robot < 0 || robot >= static_cast<int>(robotTextures.size())) return nullptr;
    return robotTextures[robot];
}

// A null texture leaves the material as it is, so callers can pass the result of RobotTexture
// without testing it.
void GamePlayManager::SetSkin(const std::shared_ptr<Texture>& texture) {
    if (robotMaterial && texture) robotMaterial->SetTexture(texture);
}

// Moves the robot at once to a point's position and rotation. A null point is ignored, which
// covers a pick-up before any pick-up point was announced.
void GamePlayManager::PlaceRobotAt(Transform* point) {
    if (!point || !myPlayer) return;
    myPlayer->transform()->SetPosition(point->position());
    myPlayer->transform()->SetRotation(point->rotation());
    // The physics body gets the same pose as the transform, so that neither is left at the old
    // place.
    if (auto* body = myPlayer->GetComponent<Rigidbody>()) {
        body->SetPosition(point->position());
        body->SetRotation(point->rotation());
    }
}

// Writes "kills/total" on the bar, after a wait if one is given. On level 1 the total is rebuilt
// as kills plus kills still needed: with a count of 5 at the start, two kills leave 2 and 3, so
// the bar reads "2/5". The sum stays the same because EnemyKilled lowers one number by one as it
// raises the other.
Routine GamePlayManager::UpdateEnemyBar(double wait) {
    // An announced count shows at once, not a frame later.
    if (wait > 0) co_await Wait(wait);
    if (!gpUiManager) co_return;
    // Level 1 is won by its description's count, not by clearing a wave (each kill draws a new
    // one): the bar shows the kills towards that count, or the player would chase waves that
    // never end.
    if (GameConstants::currentLevel == 1)
        gpUiManager->UpdateEnemyBar(std::to_string(enemiesKilledSoFar) + "/" +
                                    std::to_string(enemiesKilledSoFar + count));
    else
        gpUiManager->UpdateEnemyBar(std::to_string(enemiesKilledSoFar) + "/" + std::to_string(totalEnemiesToKill));
}

// The type is kept here as well as sent to the interface, because EnemyKilled needs it: type 3
// goes on to a pick-up stage once the enemies are dead, where other types finish the level.
void GamePlayManager::SetLevelType(int type) {
    currentLevelType = type;
    if (gpUiManager) gpUiManager->SetLevelType(type);
}

void GamePlayManager::SetLevelObjectiveText(std::string text) {
    if (gpUiManager) gpUiManager->ShowObjectiveDialogue(std::move(text));
}

void GamePlayManager::ShowWeaponary() {
    if (playerControllerExtension) playerControllerExtension->ShowWeaponary();
}

void GamePlayManager::SetStartPosition(Transform* point) {
    PlaceRobotAt(point);
    // The player starts looking where the robot looks, not where the robot stood before.
    if (point && playerCamera) playerCamera->xAngl = point->eulerAngles().y;
}
// Only remembers the point. The robot is moved there later, by OnSetPosition or OnPickingPosition.
void GamePlayManager::SetPickUpPosition(Transform* point) { pickingUpPosition = point; }

// Replaces the total but leaves the kills so far alone. EnemyKilled tests the two for equality, so
// a total lower than the kills already made would never be met by further kills.
void GamePlayManager::SetEnemiesToKill(int n) {
    totalEnemiesToKill = n;
    StartRoutine(UpdateEnemyBar(0));
}

// Many mission handlers raise this when the objective should be shown again; the text itself is
// left to the level handler.
void GamePlayManager::ShowLevelObjective() {
    if (levelHandler) levelHandler->SetObjectiveText();
}

// One button both takes off and stops flight, chosen by the controller's present state.
void GamePlayManager::OnFlyPressed() {
    if (!playerController) return;
    if (playerController->PlayerState())
        playerController->StopFlying();
    else
        playerController->StartFlying();
    // The state is read again after the call, so the interface shows what the controller really
    // did rather than what was asked of it.
    if (gpUiManager) gpUiManager->SetFlying(playerController->PlayerState());
}

void GamePlayManager::OnFirePressed(bool check) {
    Tell(miniGunFireHandler, &MiniGun_FireScript_Handler::fireButton_State, check);
}

// Gives the controller a short pulse: doCombat is flipped now and flipped back by
// equipWeaponHandler after 0.1. Since each press makes two flips, overlapping presses also end at
// the starting value: false, true (first press), false (second press), true (first routine), false
// (second routine).
void GamePlayManager::OnEquipWeaponPressed() {
    if (!playerController) return;
    playerController->doCombat = !playerController->doCombat;
    StartRoutine(equipWeaponHandler());
}

Routine GamePlayManager::equipWeaponHandler() {
    co_await Wait(0.1);
    // Flips the value back rather than setting it to false, so it must stay paired with exactly
    // one flip in OnEquipWeaponPressed. The controller is tested again because it may have gone
    // during the wait.
    if (playerController) playerController->doCombat = !playerController->doCombat;
}

void GamePlayManager::OnRocketFirePressed() {
    Tell(rocketLauncherHandler, &LauncherMechanics_Handler::rocketLauncher_Clicked);
}

void GamePlayManager::OnPickUpPressed() {
    if (playerController) playerController->PickUpPerson();
}

// Writes zeros once and sets no flag, so whatever writes these values next takes effect again.
void GamePlayManager::DisableJoyStick() {
    if (!playerController) return;
    playerController->h = 0;
    playerController->v = 0;
}

void GamePlayManager::StopRobotFlying() {
    if (playerController) playerController->StopFlying();
}

// Starts the low-health alarm: a beep and a blinking skin. The global flag lets one alarm run at a
// time, so repeated calls do not stack blinking routines; it must be set before DisplayWarning
// starts, because that loop ends as soon as it finds the flag false.
void GamePlayManager::ShowWarning() {
    if (GameConstants::isShowingWarning) return;
    GameConstants::isShowingWarning = true;
    if (auto* s = Sound()) s->PlayWarningBeepSound(true);
    // The handle is kept so that CancelWarning can stop the blinking in the middle of a cycle.
    displayWarning_ = StartRoutine(DisplayWarning());
    StartRoutine(OffBeepSound());
}

// Swaps the death texture and the robot's own one every 0.75, a full cycle of 1.5. The flag is
// read once per cycle, at the top, so clearing it alone could still let the death texture appear
// once more.
Routine GamePlayManager::DisplayWarning() {
    while (GameConstants::isShowingWarning) {
        co_await Wait(0.75);
        SetSkin(robotDeathTexture);
        co_await Wait(0.75);
        SetSkin(RobotTexture());
    }
}

// Ends the beep after a wait of 10 while the blinking goes on: the sound is limited in time, the
// skin warns until CancelWarning.
Routine GamePlayManager::OffBeepSound() {
    co_await Wait(10);
    if (auto* s = Sound()) s->PlayWarningBeepSound(false);
}

void GamePlayManager::CancelWarning() {
    GameConstants::isShowingWarning = false;
    if (auto* s = Sound()) s->PlayWarningBeepSound(false);
    // The routine may be stopped while the death texture is showing, which is why the robot's own
    // skin is put back by hand right after.
    StopRoutine(displayWarning_);
    SetSkin(RobotTexture());
}

// Swaps the robot for its death scene in the same place. The pose is copied to the scene before it
// is activated, so the wreck appears where the robot stood and not at its place in the level file.
void GamePlayManager::OnRobotDied() {
    if (robotDeathScene && myPlayer) {
        robotDeathScene->transform()->SetPosition(myPlayer->transform()->position());
        robotDeathScene->transform()->SetRotation(myPlayer->transform()->rotation());
    }
    if (myPlayer) myPlayer->SetActive(false);
    if (robotDeathScene) robotDeathScene->SetActive(true);
    StartRoutine(ManageDeathScene());
}

// Runs sparks for 4, then the shutdown, then a pause of 2, so the fail dialogue opens 6 after the
// death. The sound manager is looked up again after the wait, so no raw pointer is held while the
// routine sleeps.
Routine GamePlayManager::ManageDeathScene() {
    if (auto* s = Sound()) s->PlaySparkSound(true);
    co_await Wait(4);
    if (auto* s = Sound()) {
        s->PlaySparkSound(false);
        s->PlayRobotOffSound(true);
        s->PlayRobotOffSound(false);
    }
    if (flareParticles) flareParticles->SetActive(false);
    co_await Wait(2);
    if (gpUiManager) gpUiManager->ShowLevelFailDialogue();
}

void GamePlayManager::SetRocketButton(bool check) {
    if (gpUiManager) gpUiManager->setRocketLauncherButton(check);
}

// The minigun's event sends these limits, so the camera's vertical range follows the weapon and
// not this object.
void GamePlayManager::SetYAxis(int minY, int maxY) {
    if (!playerCamera) return;
    playerCamera->minAngleY = minY;
    playerCamera->maxAngleY = maxY;
}

void GamePlayManager::NormalizedHealthLeft(float value) {
    if (gpUiManager) gpUiManager->UpdateHealthBar(value);
}

void GamePlayManager::HasPickedUpPerson() {
    if (gpUiManager) gpUiManager->HasPickedUp();
}

void GamePlayManager::SwitchPersons() { Tell(personSwitchingHandler, &PersonSwitchingHandler::SwitchPersons); }

// Plays a landing through the controller's rumble, a burst of dust and a camera shake. Dust and
// shake are each skipped when the level has no such object; HideParticles turns the dust off after
// 0.5, so that the next landing can switch it on again.
void GamePlayManager::OnLandingEffect() {
    Debug::Log("ShakingCam");
    Input::Rumble(0.6f, 0.25f, 180);
    if (dustParticles) dustParticles->SetActive(true);
    if (camObj) {
        // The intensity is set before DoShake on each landing, so a value left by another shake is
        // not reused.
        camObj->shakeIntensity = 0.2f;
        camObj->DoShake();
    }
    StartRoutine(HideParticles());
}

Routine GamePlayManager::HideParticles() {
    co_await Wait(0.5);
    if (dustParticles) dustParticles->SetActive(false);
}

// Uses the last point given to SetPickUpPosition; before the first one it is null and the robot
// stays where it is.
void GamePlayManager::OnSetPosition() { PlaceRobotAt(pickingUpPosition.get()); }

// Flight can end without the button being pressed, so the controller's event brings the button
// back in step with its state.
void GamePlayManager::RobotFlyingStopped() {
    if (gpUiManager && playerController) gpUiManager->SetFlying(playerController->PlayerState());
}

void GamePlayManager::ShowControls(GameObject* dialogueReference) {
    if (gpUiManager) gpUiManager->ShowControls(dialogueReference);
}

// Shows the pick-up in the interface and puts the robot on the exact spot. The flying state is
// sent again afterwards, so the button matches the controller once the robot has been placed.
void GamePlayManager::OnPickingPosition() {
    if (gpUiManager) gpUiManager->ManagePickUp();
    PlaceRobotAt(pickingUpPosition.get());
    if (gpUiManager && playerController) gpUiManager->SetFlying(playerController->PlayerState());
}

// Levels 15 and 17 have their own handler and every other level falls to warDogs, which is also
// the handler EnemyKilled uses for level 16. A new level of this kind needs a case here, or it
// would show the criminals of warDogs.
void GamePlayManager::OnDropingPosition() {
    int level = GameConstants::currentLevel;
    Tell(level == 15 ? criminalOnLoose : level == 17 ? killingSpree : warDogs, &TriosLevelHandler::ShowCriminals);
}

// The time scale goes back to 1 before the dialogue opens, as the level may end in the slow motion
// set by EnemyKilled. Setting it is harmless when the level ended at normal speed.
void GamePlayManager::LevelCompleteHandler() {
    Time::SetTimeScale(1);
    if (gpUiManager) gpUiManager->ShowLevelCompleteDialogue();
}

void GamePlayManager::TutuorialEnd() {
    if (gpUiManager) gpUiManager->TutuorialEnd();
}

void GamePlayManager::OnExitPickingPosition() {
    Tell(personSwitchingHandler, &PersonSwitchingHandler::HidePersonInHand);
    if (playerController) playerController->GotoNormalMode();
}

// Only passes the damage on. The health bar is not touched here; it is redrawn when the extension
// raises NormalizedHealthLeft.
void GamePlayManager::ConsumePlayerHealth(float damage) {
    if (playerControllerExtension) playerControllerExtension->ApplyDamage(damage);
}

// Shared by the minigun and the rocket. A null enemy, or an object without CharacterDamage such as
// a wall, is ignored. The robot's transform goes along with the damage, or null if there is no
// robot.
void GamePlayManager::DamageEnemy(GameObject* enemy, float damage) {
    auto* target = enemy ? enemy->GetComponent<CharacterDamage>() : nullptr;
    if (!target) return;
    target->ApplyDamage(damage, Vector3(0), Vector3(0), myPlayer ? myPlayer->transform() : nullptr, true, false,
                        nullptr, 0);
}

// The amount is drawn anew for each event, from integer bounds, and then cast to the float that
// DamageEnemy takes.
void GamePlayManager::GunBulletsFired(Ref<GameObject> enemy) {
    DamageEnemy(enemy.get(), static_cast<float>(Random::Range(3, 8)));
}

void GamePlayManager::RocketFired(GameObject* enemy, HomingMissile_Launcher* referenceObject) {
    // The enemy may be destroyed with the missile's blast: hold it by a weak reference.
    Ref<GameObject> target = enemy;
    // The missile goes first, then the damage. If its removal took the enemy along, the weak
    // reference gives null and DamageEnemy does nothing. The 200 sent is as much as at least 25
    // gun events, which send no more than 8 each.
    if (referenceObject) referenceObject->DestroyGameobject();
    DamageEnemy(target.get(), 200);
}

// Counts a kill and decides what follows. Levels above TotalLevels are endless waves and return
// early; level 1 ends on its own count; for the others the level moves on when the kills reach the
// announced total.
void GamePlayManager::EnemyKilled() {
    count -= 1;
    enemiesKilledSoFar += 1;
    Debug::Log("enemiesKilledSoFar" + std::to_string(enemiesKilledSoFar));
    Debug::Log("totalEnemiesToKill" + std::to_string(totalEnemiesToKill));
    int level = GameConstants::currentLevel;
    // Each kill in these waves gives 10 health, whether or not it clears the wave, and none of
    // them ends the level.
    if (level > GameConstants::TotalLevels) {
        if (gpUiManager) gpUiManager->ContractKill();
        if (enemiesKilledSoFar == totalEnemiesToKill) {
            if (gpUiManager) gpUiManager->ContractWaveCleared();
            // Reset before the next wave is asked for: if that call announces a new total, the bar
            // is redrawn at once and must read 0 kills, not those of the wave just cleared.
            enemiesKilledSoFar = 0;
            if (playerControllerExtension) playerControllerExtension->AddHealth(10);
            Tell(level == 18   ? robotBattleHandler
                 : level == 19 ? prisonEscapeHandler
                 : level == 20 ? gangChaosHandler
                               : scientificExperimentHandler,
                 &RobotBattleHandler::ManageEnemies);
        } else if (playerControllerExtension) {
            playerControllerExtension->AddHealth(10);
        }
        return;
    }
    Debug::Log("Level NO" + std::to_string(level));
    if (level == 1) {
        Debug::Log("count" + std::to_string(count));
        // With a count of 5, the first four kills leave 4, 3, 2 and 1 and each asks for more
        // enemies; the fifth leaves 0 and ends the level. This ending shows the dialogue at once,
        // without the slow motion used below.
        if (count == 0) {
            if (gpUiManager) gpUiManager->ShowLevelCompleteDialogue();
            FrameLastKill();
        } else {
            Tell(robotBattleHandler, &RobotBattleHandler::ManageEnemies);
        }
    }
    StartRoutine(UpdateEnemyBar(0));
    // Kills rise by one at a time, so equality is met on exactly one kill, and the steps below do
    // not run again for kills after it.
    if (enemiesKilledSoFar != totalEnemiesToKill) return;
    // For this type, clearing the enemies only opens the place to pick someone up, in the handler
    // that belongs to the level. The return keeps the level from being completed here; a level
    // without a case does nothing more.
    if (currentLevelType == 3) {
        switch (level) {
            case 8:
                Tell(policeHiestHandler, &HiestHandler::ShowPickingPosition);
                break;
            case 12:
                Tell(museumHiestHandler, &HiestHandler::ShowPickingPosition);
                break;
            case 13:
                Tell(streetTerrorHiestHandler, &HiestHandler::ShowPickingPosition);
                break;
            case 14:
                Tell(roofTopHiestHandler, &HiestHandler::ShowPickingPosition);
                break;
            case 15:
                Tell(criminalOnLoose, &TriosLevelHandler::ShowPickingPosition);
                break;
            case 16:
                Tell(warDogs, &TriosLevelHandler::ShowPickingPosition);
                break;
            default:
                break;
        }
        return;
    }
    // The slow-motion finish is a motion effect like any other: the player may turn it off.
    if (!PlayerOptions::Current().reduceMotion) Time::SetTimeScale(0.3f);
    // Started even when slow motion is turned off, so the dialogue still comes after the wait and
    // the last kill can be seen.
    StartRoutine(CompleteAfterSlowMotion());
    FrameLastKill();
}

// Must arrive in the same frame as the EnemyKilled it belongs to and before it, because
// FrameLastKill compares frame numbers. A later death overwrites an earlier one, so the last enemy
// to die is the one shown.
void GamePlayManager::EnemyDying(GameObject* enemy) {
    dying_ = enemy;
    dyingFrame_ = Time::frameCount();
}

// Turns the camera on the enemy whose death ended the level, for the same kSlowMotionSeconds that
// CompleteAfterSlowMotion waits, so shot and finish share one length. It has to be called directly
// from EnemyKilled: after a wait the frame number would no longer match.
void GamePlayManager::FrameLastKill() {
    // Only an enemy that died this frame is the kill that ended the level (a count told by
    // other means has nobody to show).
    GameObject* enemy = dyingFrame_ == Time::frameCount() ? dying_.get() : nullptr;
    if (enemy && playerCamera) playerCamera->FrameKill(enemy, static_cast<float>(kSlowMotionSeconds));
    // Forgotten after use, so a second call for the same kill, possible on level 1 where two
    // endings are tested, finds nobody and leaves the camera alone.
    dying_ = nullptr;
}

Routine GamePlayManager::CompleteAfterSlowMotion() {
    co_await Wait(kSlowMotionSeconds);
    // Goes through the common ending, which also takes the time scale back from 0.3 to 1.
    LevelCompleteHandler();
}

// Next and restart both load the same scene. The level number is not changed here: the new scene
// plays whatever GameConstants::currentLevel holds by then. The loading screen is asked for first,
// so that it is up before the scene is replaced.
void GamePlayManager::Reload() {
    if (gpUiManager) gpUiManager->ShowLoading();
    SceneManager::LoadScene("GamePlay");
}

void GamePlayManager::OnNextPressed() { Reload(); }
void GamePlayManager::OnRestartPressed() { Reload(); }

void GamePlayManager::SetGamePaused(bool check) {
    if (gpUiManager) gpUiManager->SetGamePaused(check);
}

// Makes the members reachable by name. Those listed as Field are references and assets that this
// code only reads, those listed as State are values it sets while running, and those listed as Op
// are methods. The strings are separate from the member pointers, so renaming a member does not
// rename its entry, and anything that looks it up by name depends on the string.
void GamePlayManager::Register(TypeRegistry& r) {
    r.Type<GamePlayManager>("GamePlayManager")
        .Field("myPlayer", &GamePlayManager::myPlayer)
        .Field("playerCam", &GamePlayManager::playerCam)
        .Field("dustParticles", &GamePlayManager::dustParticles)
        .Field("miniGunFireHandler", &GamePlayManager::miniGunFireHandler)
        .Field("rocketLauncherHandler", &GamePlayManager::rocketLauncherHandler)
        .Field("gpUiManager", &GamePlayManager::gpUiManager)
        .Field("personSwitchingHandler", &GamePlayManager::personSwitchingHandler)
        .Field("levelHandler", &GamePlayManager::levelHandler)
        .Field("robotTextures", &GamePlayManager::robotTextures)
        .Field("robotMaterial", &GamePlayManager::robotMaterial)
        .Field("robotDeathTexture", &GamePlayManager::robotDeathTexture)
        .Field("robotDeathScene", &GamePlayManager::robotDeathScene)
        .Field("flareParticles", &GamePlayManager::flareParticles)
        .Field("policeHiestHandler", &GamePlayManager::policeHiestHandler)
        .Field("museumHiestHandler", &GamePlayManager::museumHiestHandler)
        .Field("streetTerrorHiestHandler", &GamePlayManager::streetTerrorHiestHandler)
        .Field("roofTopHiestHandler", &GamePlayManager::roofTopHiestHandler)
        .Field("criminalOnLoose", &GamePlayManager::criminalOnLoose)
        .Field("warDogs", &GamePlayManager::warDogs)
        .Field("killingSpree", &GamePlayManager::killingSpree)
        .Field("robotBattleHandler", &GamePlayManager::robotBattleHandler)
        .Field("prisonEscapeHandler", &GamePlayManager::prisonEscapeHandler)
        .Field("gangChaosHandler", &GamePlayManager::gangChaosHandler)
        .Field("scientificExperimentHandler", &GamePlayManager::scientificExperimentHandler)
        .State("playerController", &GamePlayManager::playerController)
        .State("playerControllerExtension", &GamePlayManager::playerControllerExtension)
        .State("playerCamera", &GamePlayManager::playerCamera)
        .State("camObj", &GamePlayManager::camObj)
        .State("pickingUpPosition", &GamePlayManager::pickingUpPosition)
        .State("totalEnemiesToKill", &GamePlayManager::totalEnemiesToKill)
        .State("enemiesKilledSoFar", &GamePlayManager::enemiesKilledSoFar)
        .State("currentLevelType", &GamePlayManager::currentLevelType)
        .State("count", &GamePlayManager::count)
        .Op("SetLevelType", &GamePlayManager::SetLevelType)
        .Op("SetStartPosition", &GamePlayManager::SetStartPosition)
        .Op("SetPickUpPosition", &GamePlayManager::SetPickUpPosition)
        .Op("SetYAxis", &GamePlayManager::SetYAxis)
        .Op("ShowControls", &GamePlayManager::ShowControls)
        .Op("RocketFired", &GamePlayManager::RocketFired)
        .Op("SetLevelObjectiveText", &GamePlayManager::SetLevelObjectiveText)
        .Op("ShowWeaponary", &GamePlayManager::ShowWeaponary)
        .Op("SetEnemiesToKill", &GamePlayManager::SetEnemiesToKill)
        .Op("ShowLevelObjective", &GamePlayManager::ShowLevelObjective)
        .Op("OnFlyPressed", &GamePlayManager::OnFlyPressed)
        .Op("OnFirePressed", &GamePlayManager::OnFirePressed)
        .Op("OnEquipWeaponPressed", &GamePlayManager::OnEquipWeaponPressed)
        .Op("OnRocketFirePressed", &GamePlayManager::OnRocketFirePressed)
        .Op("OnPickUpPressed", &GamePlayManager::OnPickUpPressed)
        .Op("DisableJoyStick", &GamePlayManager::DisableJoyStick)
        .Op("StopRobotFlying", &GamePlayManager::StopRobotFlying)
        .Op("ShowWarning", &GamePlayManager::ShowWarning)
        .Op("CancelWarning", &GamePlayManager::CancelWarning)
        .Op("OnRobotDied", &GamePlayManager::OnRobotDied)
        .Op("SetRocketButton", &GamePlayManager::SetRocketButton)
        .Op("NormalizedHealthLeft", &GamePlayManager::NormalizedHealthLeft)
        .Op("HasPickedUpPerson", &GamePlayManager::HasPickedUpPerson)
        .Op("SwitchPersons", &GamePlayManager::SwitchPersons)
        .Op("OnLandingEffect", &GamePlayManager::OnLandingEffect)
        .Op("OnSetPosition", &GamePlayManager::OnSetPosition)
        .Op("RobotFlyingStopped", &GamePlayManager::RobotFlyingStopped)
        .Op("OnPickingPosition", &GamePlayManager::OnPickingPosition)
        .Op("OnDropingPosition", &GamePlayManager::OnDropingPosition)
        .Op("LevelCompleteHandler", &GamePlayManager::LevelCompleteHandler)
        .Op("TutuorialEnd", &GamePlayManager::TutuorialEnd)
        .Op("OnExitPickingPosition", &GamePlayManager::OnExitPickingPosition)
        .Op("ConsumePlayerHealth", &GamePlayManager::ConsumePlayerHealth)
        .Op("GunBulletsFired", &GamePlayManager::GunBulletsFired)
        .Op("EnemyKilled", &GamePlayManager::EnemyKilled)
        .Op("OnNextPressed", &GamePlayManager::OnNextPressed)
        .Op("OnRestartPressed", &GamePlayManager::OnRestartPressed)
        .Op("SetGamePaused", &GamePlayManager::SetGamePaused);
}
