/*
 * Registers the player's weapon classes: the minigun and its sight, the shell remover, the rocket
 * launcher and the missile. Each chain ties text names to member pointers, with configured members
 * as .Field, members that change during play as .State and callable methods as .Op. The included
 * particle system and camera shake headers define the types behind the minigun's pst and cam.
 */
#include "combat/CombatTypes.h"

#include "combat/HomingMissile_Launcher.h"
#include "combat/LauncherMechanics_Handler.h"
#include "combat/MiniGunSight.h"
#include "combat/MiniGun_FireScript_Handler.h"
#include "combat/ShellRemover_Handler.h"
#include "platform/core/Registry.h"
#include "platform/render/ParticleSystem.h"
#include "robot/ShakeCamera.h"

void RegisterCombatTypes() {
    // Bound by reference so that the chains below fill the shared registry.
    auto& r = TypeRegistry::Get();
    // pst is .State rather than .Field because Start finds it on the bulletTracer object;
    // bulletTracer is the reference to set. Likewise hit and aimPoint are results of the aiming
    // line, rewritten in LateUpdate.
    r.Type<MiniGun_FireScript_Handler>("MiniGun_FireScript_Handler")
        .Field("enemyTag", &MiniGun_FireScript_Handler::enemyTag)
        .Field("envTag", &MiniGun_FireScript_Handler::envTag)
        .State("hit", &MiniGun_FireScript_Handler::hit)
        .Field("miniGun_FrontSideRotator", &MiniGun_FireScript_Handler::miniGun_FrontSideRotator)
        .Field("emptyShellSpawn_location", &MiniGun_FireScript_Handler::emptyShellSpawn_location)
        .Field("emptyshells", &MiniGun_FireScript_Handler::emptyshells)
        .Field("bulletTracer", &MiniGun_FireScript_Handler::bulletTracer)
        .Field("customFire_delay", &MiniGun_FireScript_Handler::customFire_delay)
        .Field("barrelRotationSpeed", &MiniGun_FireScript_Handler::barrelRotationSpeed)
        .State("firing", &MiniGun_FireScript_Handler::firing)
        .State("stopping", &MiniGun_FireScript_Handler::stopping)
        .State("pst", &MiniGun_FireScript_Handler::pst)
        .State("gunStartFiring", &MiniGun_FireScript_Handler::gunStartFiring)
        .State("once", &MiniGun_FireScript_Handler::once)
        .Field("startPosition", &MiniGun_FireScript_Handler::startPosition)
        .Field("scanner", &MiniGun_FireScript_Handler::scanner)
        .Field("targetLocked", &MiniGun_FireScript_Handler::targetLocked)
        .Field("greenCrossHair", &MiniGun_FireScript_Handler::greenCrossHair)
        .Field("redCrossHair", &MiniGun_FireScript_Handler::redCrossHair)
        .Field("cam", &MiniGun_FireScript_Handler::cam)
        .Field("playerMat", &MiniGun_FireScript_Handler::playerMat)
        .Field("temp", &MiniGun_FireScript_Handler::temp)
        .State("isTargetLocked", &MiniGun_FireScript_Handler::isTargetLocked)
        .State("onceAgain", &MiniGun_FireScript_Handler::onceAgain)
        .State("aimPoint", &MiniGun_FireScript_Handler::aimPoint)
        .Op("fireButton_State", &MiniGun_FireScript_Handler::fireButton_State)
        .Op("ApplyDamage", &MiniGun_FireScript_Handler::ApplyDamage)
        .Op("fireBarrel_Rotation", &MiniGun_FireScript_Handler::fireBarrel_Rotation);

    // marks should be a different object from the one carrying the sight: the sight switches marks
    // on and off, and its own LateUpdate has to keep running to switch them on again.
    r.Type<MiniGunSight>("MiniGunSight").Field("miniGun", &MiniGunSight::miniGun).Field("marks", &MiniGunSight::marks);

    // Has no settings, state or operations to list.
    r.Type<ShellRemover_Handler>("ShellRemover_Handler");

    // Calling the operation by name does the same as a press of the HUD button, including the 10 s
    // lock.
    r.Type<LauncherMechanics_Handler>("LauncherMechanics_Handler")
        .Field("rocketSpawn_Point", &LauncherMechanics_Handler::rocketSpawn_Point)
        .Field("rocket", &LauncherMechanics_Handler::rocket)
        .Op("rocketLauncher_Clicked", &LauncherMechanics_Handler::rocketLauncher_Clicked);

    // enemiesInScene is filled once in Start, while closestTarget is chosen again every frame, so
    // a value written to closestTarget from outside lasts only until the next LateUpdate.
    r.Type<HomingMissile_Launcher>("HomingMissile_Launcher")
        .State("closestTarget", &HomingMissile_Launcher::closestTarget)
        .State("rocketLauncher", &HomingMissile_Launcher::rocketLauncher)
        .Field("explosion", &HomingMissile_Launcher::explosion)
        .State("noTarget", &HomingMissile_Launcher::noTarget)
        .State("enemiesInScene", &HomingMissile_Launcher::enemiesInScene)
        .State("temp", &HomingMissile_Launcher::temp)
        .Op("fireRocket", &HomingMissile_Launcher::fireRocket)
        .Op("onCompletePart1", &HomingMissile_Launcher::onCompletePart1)
        .Op("ApplyDamage", &HomingMissile_Launcher::ApplyDamage)
        .Op("CreateExplosion", &HomingMissile_Launcher::CreateExplosion)
        .Op("DestroyGameobject", &HomingMissile_Launcher::DestroyGameobject);
}
