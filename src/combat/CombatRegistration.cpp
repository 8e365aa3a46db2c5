/*
 * Passes the one shared type registry to the static Register of each weapon and enemy behaviour
 * included above, and each class then describes its own fields and operations.
 */
#include "combat/CombatRegistration.h"

#include "combat/AI.h"
#include "combat/BlastEffect.h"
#include "combat/CharacterDamage.h"
#include "combat/EnemyFireEffects.h"
#include "combat/HomingMissile_Launcher.h"
#include "combat/LauncherMechanics_Handler.h"
#include "combat/MiniGunSight.h"
#include "combat/MiniGun_FireScript_Handler.h"
#include "combat/NPCAttack.h"
#include "combat/NPCRegistry.h"
#include "combat/RemoveBody.h"
#include "combat/RocketDamage_AreaHandler.h"
#include "combat/ShellRemover_Handler.h"
#include "combat/WeaponEffects.h"
#include "platform/core/Registry.h"

// A further behaviour needs both its include and a call here, since nothing in this function
// discovers types by itself. No instance is created; only the type descriptions are added.
void RegisterCombatTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    AI::Register(r);
    NPCAttack::Register(r);
    CharacterDamage::Register(r);
    NPCRegistry::Register(r);
    RemoveBody::Register(r);
    MiniGun_FireScript_Handler::Register(r);
    MiniGunSight::Register(r);
    ShellRemover_Handler::Register(r);
    LauncherMechanics_Handler::Register(r);
    HomingMissile_Launcher::Register(r);
    RocketDamage_AreaHandler::Register(r);
    WeaponEffects::Register(r);
    EnemyFireEffects::Register(r);
    BlastEffect::Register(r);
}
