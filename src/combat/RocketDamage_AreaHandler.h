#pragma once
#include "platform/core/Object.h"

class Collider;

/// A trigger volume that swallows missiles with a blast. An enemy's area also passes 200
/// damage to the enemy's hit points; a decoy's only absorbs the missile.
class RocketDamage_AreaHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The area belongs to an enemy with hit points on its object or a parent.
    bool isEnemy = false;

    void OnTriggerEnter(Collider& other) override;

private:
    Routine DestroyMissile(Ref<GameObject> missile);
};
