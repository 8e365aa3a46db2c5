#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

class GpUiManager;
class HiestHandler;
class LauncherMechanics_Handler;
class LevelHandler;
class MiniGun_FireScript_Handler;
class PersonSwitchingHandler;
class RobotBattleHandler;
class TriosLevelHandler;
class HeroCtrl;
class HomingMissile_Launcher;
class HeroControllerExtension;
class HeroCamera;
class ShakeCamera;
class Material;
class Texture;

/// The switchboard of a level in play: listens to the HUD, the level set-up, the robot, the
/// dialogs, the weapons and the missions, and calls the right receiver. It also counts kills,
/// runs the low-health warning, the death scene and the landing effect, and reloads the scene
/// when a level-end or pause button asks for it.
class GamePlayManager : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<GameObject> myPlayer;
    Ref<GameObject> playerCam;
    Ref<GameObject> dustParticles;
    Ref<MiniGun_FireScript_Handler> miniGunFireHandler;
    Ref<LauncherMechanics_Handler> rocketLauncherHandler;
    Ref<GpUiManager> gpUiManager;
    Ref<PersonSwitchingHandler> personSwitchingHandler;
    Ref<LevelHandler> levelHandler;
    std::vector<std::shared_ptr<Texture>> robotTextures;
    std::shared_ptr<Material> robotMaterial;
    std::shared_ptr<Texture> robotDeathTexture;
    Ref<GameObject> robotDeathScene;
    Ref<GameObject> flareParticles;
    Ref<HiestHandler> policeHiestHandler, museumHiestHandler, streetTerrorHiestHandler, roofTopHiestHandler;
    Ref<TriosLevelHandler> criminalOnLoose, warDogs, killingSpree;
    Ref<RobotBattleHandler> robotBattleHandler, prisonEscapeHandler, gangChaosHandler, scientificExperimentHandler;

    Ref<HeroCtrl> playerController;
    Ref<HeroControllerExtension> playerControllerExtension;
    Ref<HeroCamera> playerCamera;
    Ref<ShakeCamera> camObj;
    Ref<Transform> pickingUpPosition;
    int totalEnemiesToKill = 0;
    int enemiesKilledSoFar = 0;
    int currentLevelType = 0;
    int count = 0;

    /// Takes the robot's controllers and the camera shake, and puts the chosen robot's skin on.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Takes the level's enemy count and shows the enemy bar 10 s later.
    void Start() override;

    void SetLevelType(int type);
    void SetLevelObjectiveText(std::string text);
    void ShowWeaponary();
    void SetStartPosition(Transform* point);
    void SetPickUpPosition(Transform* point);
    void SetEnemiesToKill(int n);
    /// A mission asks for the objective dialog.
    void ShowLevelObjective();
    void OnFlyPressed();
    void OnFirePressed(bool check);
    void OnEquipWeaponPressed();
    void OnRocketFirePressed();
    void OnPickUpPressed();
    void DisableJoyStick();
    void StopRobotFlying();
    void ShowWarning();
    void CancelWarning();
    void OnRobotDied();
    void SetRocketButton(bool check);
    /// Vertical camera limits in degrees.
    void SetYAxis(int minY, int maxY);
    void NormalizedHealthLeft(float value);
    void HasPickedUpPerson();
    void SwitchPersons();
    void OnLandingEffect();
    void OnSetPosition();
    void RobotFlyingStopped();
    void ShowControls(GameObject* dialogueReference);
    /// The robot has reached a pick-up point.
    void OnPickingPosition();
    /// A criminal was dropped: the transport mission of the level shows the next ones.
    void OnDropingPosition();
    /// Time back to normal and the level-complete panel.
    void LevelCompleteHandler();
    void TutuorialEnd();
    void OnExitPickingPosition();
    /// An enemy shot struck the robot.
    void ConsumePlayerHealth(float damage);
    /// A minigun hit: 3 to 7 damage to the enemy.
    void GunBulletsFired(Ref<GameObject> enemy);
    /// A missile struck an enemy: the missile goes first, then the enemy takes 200.
    void RocketFired(GameObject* enemy, HomingMissile_Launcher* referenceObject);
    /// Counts a kill; the last one of a simple level ends it, a cleared wave brings the next.
    void EnemyKilled();
    /// Level-end and pause buttons: loading overlay, then the scene is loaded again.
    void OnNextPressed();
    void OnRestartPressed();
    void SetGamePaused(bool check);

private:
    void PlaceRobotAt(Transform* point);
    /// The robot's weapons hurt an enemy through its hit points, as the player's attack.
    void DamageEnemy(GameObject* enemy, float damage);
    void SetSkin(const std::shared_ptr<Texture>& texture);
    std::shared_ptr<Texture> RobotTexture() const;
    void Reload();
    Routine UpdateEnemyBar(double wait);
    Routine equipWeaponHandler();
    Routine DisplayWarning();
    Routine OffBeepSound();
    Routine ManageDeathScene();
    Routine HideParticles();
    Routine CompleteAfterSlowMotion();
    void EnemyDying(GameObject* enemy);
    /// Shows the kill that just ended the level, when an enemy died for it this frame.
    void FrameLastKill();
    /// Game seconds of the slow-motion finish, and of the last kill's shot with it.
    static constexpr double kSlowMotionSeconds = 1.3;
    Ref<GameObject> dying_;
    int64_t dyingFrame_ = -1;
    RoutineHandle displayWarning_;
};
