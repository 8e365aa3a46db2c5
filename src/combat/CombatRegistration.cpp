/*
 * Describes the combat classes to the shared type registry, each under a text name with its
 * members listed as .Field, .State or .Op. For CharacterDamage, the minigun and the missile,
 * .State holds members that their own code writes while running, .Field holds mainly settings and
 * references supplied from outside, and .Op names methods. The compiler checks each member pointer
 * but not the string beside it, so renaming a member in C++ leaves its text name as it was. The
 * function has to run before anything looks these names up.
 */
#include "combat/CombatRegistration.h"

#include "combat/AI.h"
#include "combat/CharacterDamage.h"
#include "combat/HomingMissile_Launcher.h"
#include "combat/LauncherMechanics_Handler.h"
#include "combat/MiniGunSight.h"
#include "combat/MiniGun_FireScript_Handler.h"
#include "combat/NPCAttack.h"
#include "combat/NPCRegistry.h"
#include "combat/RemoveBody.h"
#include "combat/RocketDamage_AreaHandler.h"
#include "combat/ShellRemover_Handler.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "robot/ShakeCamera.h"

void RegisterCombatTypes() {
    // The reference matters: every registration below must land in the shared registry itself, not
    // in a local copy.
    auto& r = TypeRegistry::Get();
    // The names stand in a plain list without values, so position alone ties each one to its
    // enumerator. A state added or moved in AIState needs the same change here.
    r.Enum<AIState>({"Idle", "Watch", "Patrol", "Attack", "Dead"});
    // CharacterDamage::ApplyDamage writes several of these members when a hit provokes the enemy:
    // target, TargetAIComponent, damaged, playerAttacked and targetEyeHeight. The last is a
    // .Field, yet its configured value lasts only until then: it becomes 0.5 against the player,
    // or the other NPC's eyeHeight. attackedTime is stamped on every hit that a living enemy
    // takes. Both deaths call StopBrain and look to AnimationComponent first for the animation to
    // play or disable.
    r.Type<AI>("AI")
        .Field("playerObj", &AI::playerObj)
        .Field("waypointGroup", &AI::waypointGroup)
        .Field("huntPlayer", &AI::huntPlayer)
        .Field("standWatch", &AI::standWatch)
        .Field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
        .Field("factionNum", &AI::factionNum)
        .Field("walkSpeed", &AI::walkSpeed)
        .Field("runSpeed", &AI::runSpeed)
        .Field("attackRange", &AI::attackRange)
        .Field("listenRange", &AI::listenRange)
        .Field("shootRange", &AI::shootRange)
        .Field("shootAngle", &AI::shootAngle)
        .Field("rotationSpeed", &AI::rotationSpeed)
        .Field("eyeHeight", &AI::eyeHeight)
        .Field("targetEyeHeight", &AI::targetEyeHeight)
        .Field("searchMask", &AI::searchMask)
        .Field("delayShootTime", &AI::delayShootTime)
        .Field("shotDuration", &AI::shotDuration)
        .Field("randShotDelay", &AI::randShotDelay)
        .Field("randomSpawnChance", &AI::randomSpawnChance)
        .Field("giveUpTime", &AI::giveUpTime)
        .Field("AnimationComponent", &AI::AnimationComponent)
        .Field("voice", &AI::voice)
        .State("playerTransform", &AI::playerTransform)
        .State("target", &AI::target)
        .State("TargetAIComponent", &AI::TargetAIComponent)
        .State("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition)
        .State("damaged", &AI::damaged)
        .State("playerAttacked", &AI::playerAttacked)
        .State("attackedTime", &AI::attackedTime)
        .State("state", &AI::state)
        .State("targetVisible", &AI::targetVisible)
        .State("shootFinished", &AI::shootFinished)
        .State("lastSeenTime", &AI::lastSeenTime)
        .State("startPosition", &AI::startPosition)
        .State("waypointIndex", &AI::waypointIndex)
        .Op("StopBrain", &AI::StopBrain);
    // AIComponent is listed as .State here, while CharacterDamage lists its member of the same
    // name as a .Field. A ragdoll death disables this component and the renderer in muzzleFlash,
    // so a flash showing at that moment doesn't stay lit on the body.
    r.Type<NPCAttack>("NPCAttack")
        .Field("inaccuracy", &NPCAttack::inaccuracy)
        .Field("fireRate", &NPCAttack::fireRate)
        .Field("burstShots", &NPCAttack::burstShots)
        .Field("randomShots", &NPCAttack::randomShots)
        .Field("force", &NPCAttack::force)
        .Field("damage", &NPCAttack::damage)
        .Field("muzzleFlash", &NPCAttack::muzzleFlash)
        .State("AIComponent", &NPCAttack::AIComponent)
        .State("myTransform", &NPCAttack::myTransform)
        .State("targetPos", &NPCAttack::targetPos)
        .State("damageAmt", &NPCAttack::damageAmt)
        .State("doneShooting", &NPCAttack::doneShooting)
        .State("shotsFired", &NPCAttack::shotsFired)
        .State("randBurstState", &NPCAttack::randBurstState)
        .State("randShotsAmt", &NPCAttack::randShotsAmt)
        .State("shooting", &NPCAttack::shooting)
        .State("reloading", &NPCAttack::reloading)
        .State("mFlashState", &NPCAttack::mFlashState)
        .State("rayOrigin", &NPCAttack::rayOrigin)
        .State("targetDir", &NPCAttack::targetDir)
        .State("hits", &NPCAttack::hits)
        .State("hitObject", &NPCAttack::hitObject)
        .State("shootStartTime", &NPCAttack::shootStartTime)
        .Op("Fire", &NPCAttack::Fire)
        .Op("FireOneShot", &NPCAttack::FireOneShot);
    // hitPoints is a .Field although ApplyDamage lowers it, because its starting value is a
    // setting: OnEnable copies it to initialHitPoints, which is .State for that reason.
    // AIComponent may be left empty, as OnEnable then looks for an AI on the same object. Of the
    // two deaths only Die can be called by name; RagDollDie needs the body that was hit and a
    // force.
    r.Type<CharacterDamage>("CharacterDamage")
        .Field("AIComponent", &CharacterDamage::AIComponent)
        .Field("hitPoints", &CharacterDamage::hitPoints)
        .Field("dieSound", &CharacterDamage::dieSound)
        .Field("removeBody", &CharacterDamage::removeBody)
        .Field("bodyStayTime", &CharacterDamage::bodyStayTime)
        .Field("timeForTransition", &CharacterDamage::timeForTransition)
        .Field("BodyDestroyTime", &CharacterDamage::BodyDestroyTime)
        .State("initialHitPoints", &CharacterDamage::initialHitPoints)
        .State("bodies", &CharacterDamage::bodies)
        .State("ragdollActive", &CharacterDamage::ragdollActive)
        .State("attackerPos2", &CharacterDamage::attackerPos2)
        .State("attackDir2", &CharacterDamage::attackDir2)
        .State("myTransform", &CharacterDamage::myTransform)
        .State("explosionCheck", &CharacterDamage::explosionCheck)
        .State("hitCount", &CharacterDamage::hitCount)
        .Op("Die", &CharacterDamage::Die);
    // Both ways of dying call Unregister on this registry before they stop the enemy's brain.
    r.Type<NPCRegistry>("NPCRegistry").State("Npcs", &NPCRegistry::Npcs);
    // A value set here is replaced when an enemy with removeBody set dies as a ragdoll: RagDollDie
    // copies its own bodyStayTime over it.
    r.Type<RemoveBody>("RemoveBody").Field("bodyStayTime", &RemoveBody::bodyStayTime);

    // The .State flags depend on each other, so a scenario that sets one should keep the rest
    // consistent. isTargetLocked decides whether an enemy on the aiming line is fired at or
    // scanned first, onceAgain marks a scan under way, and once marks a shell loop already
    // started. firing keeps that loop alive, and stopping blocks ApplyDamage from raising its
    // event.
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

    // It has no .State because it stores nothing between frames: the position is worked out anew
    // from the gun's aimPoint.
    r.Type<MiniGunSight>("MiniGunSight").Field("miniGun", &MiniGunSight::miniGun).Field("marks", &MiniGunSight::marks);

    // Registered by name alone, with no members listed.
    r.Type<ShellRemover_Handler>("ShellRemover_Handler");

    // Both fields must be set for a launch to produce a missile; with either one empty, the sound
    // and the button lock still run. The two coroutines are private and can't be named here, so
    // rocketLauncher_Clicked is the way in.
    r.Type<LauncherMechanics_Handler>("LauncherMechanics_Handler")
        .Field("rocketSpawn_Point", &LauncherMechanics_Handler::rocketSpawn_Point)
        .Field("rocket", &LauncherMechanics_Handler::rocket)
        .Op("rocketLauncher_Clicked", &LauncherMechanics_Handler::rocketLauncher_Clicked);

    // Start hands the text onCompletePart1 to its first tween, so that string and the .Op name
    // here must stay identical. Start also fills the target references by tag, which is why
    // explosion is the one .Field.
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

    // Its single setting is exposed as a .Field.
    r.Type<RocketDamage_AreaHandler>("RocketDamage_AreaHandler").Field("isEnemy", &RocketDamage_AreaHandler::isEnemy);
}
