/*
 * Turns off collisions between the Effects and Player layers.
 */
#include "combat/CombatLayers.h"

#include "platform/physics/Physics.h"

void CombatLayers::KeepEffectsOffThePlayer() { Physics::IgnoreLayerCollision(Effects, Player); }
