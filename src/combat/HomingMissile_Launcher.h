#pragma once
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

/// A homing missile: climbs away from the launcher on a short fixed leg, then flies to the
/// enemy nearest to the launcher (or to the distraction object when there is none).
class HomingMissile_Launcher : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using RocketLauncherFired = Event<GameObject*, HomingMissile_Launcher*>;
    /// This missile struck an enemy.
    static inline RocketLauncherFired RocketFired;

    Ref<GameObject> closestTarget;
    /// The object tagged "Launcher"; distances are measured from it.
    Ref<GameObject> rocketLauncher;
    /// Effect created where the missile collides.
    Prefab explosion;
    /// The object tagged "RocketDistraction": the target when no enemy is available.
    Ref<GameObject> noTarget;
    /// Every enemy at the moment of launch; never refreshed.
    std::vector<Ref<GameObject>> enemiesInScene;
    Ref<GameObject> temp;

    /// Looks up the enemies, the launcher and the distraction, chooses a target and starts the
    /// first leg of the flight.
    void Start() override;
    /// The target is chosen again every frame, after the ordinary updates.
    void LateUpdate() override;
    void OnCollisionEnter(Collision& collision) override;

    void fireRocket();
    /// The listed enemy nearest to the launcher; the earliest listed among equally near ones.
    GameObject* findClosestTarget();
    /// The first leg is over: turn to the target and fly to where it is now.
    void onCompletePart1();
    void ApplyDamage(Ref<GameObject> enemy);
    void CreateExplosion();
    void DestroyGameobject();
};
