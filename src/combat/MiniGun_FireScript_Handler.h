#pragma once
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Material.h"

class ParticleSystem;
class ShakeCamera;

/// The robot's self-firing minigun. Every frame it looks along a fixed line through the gun;
/// an enemy on the line is scanned for half a second, then fired at for as long as the line
/// stays on an enemy; anything else on the line stops the gun and clears the lock.
class MiniGun_FireScript_Handler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using BulletsFired = Event<GameObject*>;
    /// One frame of fire struck this enemy.
    static inline BulletsFired GunBulletsFired;
    using ChangeYAxis = Event<int, int>;
    /// Vertical camera limits (minY, maxY) for the coordinator; the gun itself never raises it.
    static inline ChangeYAxis SetYAxis;

    std::string enemyTag;
    std::string envTag;
    RaycastHit hit;
    /// The gun's front part; its first child carries the muzzle mesh shown while firing.
    Ref<GameObject> miniGun_FrontSideRotator;
    Ref<GameObject> emptyShellSpawn_location;
    Prefab emptyshells;
    Ref<GameObject> bulletTracer;
    float customFire_delay = 0;
    float barrelRotationSpeed = 0;
    bool firing = false;
    bool stopping = false;
    Ref<ParticleSystem> pst;
    bool gunStartFiring = false;
    bool once = false;
    /// Start of the aiming line; its end is the gun's own first child.
    Ref<Transform> startPosition;
    Ref<GameObject> scanner;
    Ref<GameObject> targetLocked;
    Ref<GameObject> greenCrossHair;
    Ref<GameObject> redCrossHair;
    Ref<ShakeCamera> cam;
    std::shared_ptr<Material> playerMat;
    Color temp;
    bool isTargetLocked = false;
    bool onceAgain = false;
    /// Where the aiming line ended this frame: the point it struck, or its end in open sky.
    Vector3 aimPoint{0, 0, 0};

    /// Shells and the gun's effects fly on the ignore-raycast layer, clear of the robot.
    void Awake() override;
    /// Takes the tracer particles and hides the muzzle mesh.
    void Start() override;
    /// The aiming line, after the frame's movement and animation.
    void LateUpdate() override;

    /// The HUD's fire button (through the coordinator); firing does not depend on it.
    void fireButton_State(bool temp);
    /// Reports one frame of fire at an enemy, unless the gun has been stopped.
    void ApplyDamage(Ref<GameObject> enemyObject);
    void fireBarrel_Rotation();

private:
    void Stop();
    void Fire(GameObject* enemy);
    void SetMuzzle(bool on);
    Routine scanTarget();
    Routine spawnEmptyBullets();
};
