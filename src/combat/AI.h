#pragma once
#include <vector>

#include "platform/core/Object.h"

class Animation;
class AudioSource;
class NavMeshAgent;
class NPCAttack;
class CharacterDamage;

/// What the brain is doing; the attack mode covers chasing, facing and searching.
enum class AIState { Idle, Watch, Patrol, Attack, Dead };

/// An enemy's brain and legs: finds the robot, walks or runs on the navigation mesh, watches,
/// patrols a waypoint group, chases, turns to face its target and decides when to shoot.
class AI : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The player robot; when not set, the object named "Robot".
    Ref<GameObject> playerObj;
    /// Parent of the waypoints this enemy patrols, in child order.
    Ref<GameObject> waypointGroup;
    /// Runs at the robot from the start instead of watching or patrolling.
    bool huntPlayer = false;
    /// Stays at its start position even when it has waypoints.
    bool standWatch = false;
    bool ignoreFriendlyFire = false;
    int factionNum = 1;
    float walkSpeed = 1.0f;
    float runSpeed = 6.0f;
    float attackRange = 30.0f;
    float listenRange = 30.0f;
    float shootRange = 15.0f;
    /// Degrees off straight ahead within which the enemy fires.
    float shootAngle = 3.0f;
    /// Degrees per second the enemy turns while it stands and faces its target.
    float rotationSpeed = 360.0f;
    float eyeHeight = 0.4f;
    float targetEyeHeight = 0.5f;
    /// Layers that sight rays and shots can strike.
    int searchMask = ~(1 << 2);
    float delayShootTime = 0.35f;
    float shotDuration = 0.0f;
    float randShotDelay = 0.75f;
    /// Below a random draw at start, the enemy removes itself.
    float randomSpawnChance = 1.0f;
    /// Seconds without sight of the target before the enemy gives up (unless it hunts).
    float giveUpTime = 6.0f;
    Ref<Animation> AnimationComponent;
    Ref<AudioSource> voice;

    Ref<Transform> playerTransform;
    Ref<Transform> target;
    Ref<AI> TargetAIComponent;
    Vector3 lastVisibleTargetPosition{0, 0, 0};
    bool damaged = false;
    bool playerAttacked = false;
    double attackedTime = -1000;
    AIState state = AIState::Idle;
    bool targetVisible = false;
    bool shootFinished = true;
    double lastSeenTime = 0;
    Vector3 startPosition{0, 0, 0};
    int waypointIndex = 0;

    Ref<NavMeshAgent> agent;
    Ref<NPCAttack> attack;

    /// Targets the robot, sets the agent's speeds and starts idle.
    void OnEnable() override;
    void OnDisable() override;
    /// Joins the "NPC Manager" registry, rolls `randomSpawnChance`, checks the mesh and starts
    /// the behaviour of its kind.
    void Start() override;
    /// Turns towards a visible target in range and picks the walking clip.
    void Update() override;

    /// Stops moving and every routine of the brain: a dead enemy neither moves nor shoots.
    void StopBrain();
    /// The sight test: a ray from the eyes to the target's eyes meets the target first.
    bool CanSee(const Vector3& targetEyes) const;
    /// Where the enemy aims at its target: the target's position raised by `targetEyeHeight`.
    Vector3 TargetEyes() const;
    /// The object this brain's shots and sight rays must ignore.
    bool IsOwnCollider(const GameObject* go) const;

private:
    Routine Watch();
    Routine Patrol();
    Routine Attack();
    Routine Shoot();
    bool Perceive();
    void Goto(const Vector3& point, float speed);
    void Halt();
    void PlayClip(const char* name, float fade = 0.3f);
    const char* clip_ = nullptr;
    RoutineHandle brain_, shoot_;
    bool shooting_ = false;
};
