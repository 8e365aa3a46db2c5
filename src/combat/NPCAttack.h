#pragma once
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/physics/RaycastHit.h"

class AI;
class Renderer;

/// An enemy's gun: instantaneous shots along a ray, with inaccuracy, in bursts; a shot that
/// strikes the robot takes health through ConsumePlayerHealth.
class NPCAttack : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ConsumeHealth = Event<float>;
    /// Health an enemy shot took from the robot.
    static inline ConsumeHealth ConsumePlayerHealth;
    using ShotTraced = Event<Vector3, Vector3, bool>;
    /// Every shot, for what the player sees of it: from the muzzle to where it ended (what it
    /// struck, or its aim point in open air), and whether it took the robot's health.
    static inline ShotTraced ShotFired;

    Ref<AI> AIComponent;
    Ref<Transform> myTransform;
    Vector3 targetPos{0, 0, 0};
    float inaccuracy = 0.5f;
    float fireRate = 0.097f;
    int burstShots = 0;
    int randomShots = 0;
    float force = 20.0f;
    float damage = 10.0f;
    float damageAmt = 0.0f;
    bool doneShooting = true;
    int shotsFired = 0;
    bool randBurstState = false;
    int randShotsAmt = 0;
    bool shooting = false;
    bool reloading = false;
    bool mFlashState = false;
    Vector3 rayOrigin{0, 0, 0};
    Vector3 targetDir{0, 0, 1};
    std::vector<RaycastHit> hits;
    bool hitObject = false;
    Ref<Renderer> muzzleFlash;
    double shootStartTime = 0;

    /// Takes the own transform and brain; the first shot is never held back.
    void OnEnable() override;
    /// The burst loop.
    void Update() override;
    /// The muzzle flash, after every other per-frame update.
    void LateUpdate() override;

    /// Fires one shot now if the gun is ready.
    void Fire();
    /// Aims, casts the shot and reports a hit on the robot.
    void FireOneShot();
};
