/*
 * Runs an enemy on two clocks. A brain routine (Watch, Patrol or Attack) thinks every 0.3 seconds,
 * judges what can be seen, sends the agent off and starts its successor before ending. Update
 * works each frame from the `state`, `target` and `targetVisible` the brain left, turning the
 * body, starting Shoot and choosing the walking clip. Shoot runs beside the brain; while
 * `shooting_` is set, Attack orders no new run and Update leaves the clip alone. Start relies on
 * the agent and target that OnEnable has looked up.
 */
#include "combat/AI.h"

#include <cmath>
#include <cstring>

#include "combat/NPCAttack.h"
#include "combat/NPCRegistry.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"

namespace {
constexpr double kThinkInterval = 0.3;

float Yaw(const Vector3& v) { return std::atan2(v.x, v.z) * 57.29578f; }

// Signed turn in degrees about the vertical, in -180 to 180, that faces `point`. Adding 540 keeps
// the fmod argument positive: facing -170 with the point at 170 gives 340 + 540 = 880, then 160,
// then -20, the short way round. A point straight above or below counts as already faced.
float AngleTo(const Transform* from, const Vector3& point) {
    Vector3 d = point - from->position();
    d.y = 0;
    if (glm::length(d) < 1e-4f) return 0;
    float delta = std::fmod(Yaw(d) - Yaw(from->forward()) + 540.0f, 360.0f) - 180.0f;
    return delta;
}
}

void AI::OnEnable() {
    if (!playerObj) playerObj = GameObject::Find("Robot");
    playerTransform = playerObj ? playerObj->transform() : nullptr;
    target = playerTransform;
    if (!agent) agent = GetComponent<NavMeshAgent>();
    if (!attack) attack = GetComponent<NPCAttack>();
    if (!AnimationComponent) AnimationComponent = GetComponent<Animation>();
    if (agent) {
        agent->speed = runSpeed;
        // High enough to reach the default run speed of 6 in a tenth of a second.
        agent->acceleration = 60.0f;
    }
    if (Animation* anim = AnimationComponent.get()) {
        // Locomotion loops and death holds its last pose whatever a hit sets for the player.
        for (const char* loop : {"idle", "walk", "run"})
            if (AnimationState* s = anim->GetState(loop)) s->wrapMode = WrapMode::Loop;
        if (AnimationState* s = anim->GetState("death")) s->wrapMode = WrapMode::ClampForever;
    }
    // Forgetting the last clip makes PlayClip fade to idle even if idle was the last one asked
    // for.
    clip_ = nullptr;
    PlayClip("idle", 0.3f);
    shootFinished = true;
    shooting_ = false;
}

void AI::OnDisable() { Halt(); }

void AI::Start() {
    if (NPCRegistry* registry = NPCRegistry::Find()) registry->Register(this);
    if (randomSpawnChance < Random::value()) {
        Destroy(gameObject());
        return;
    }
    startPosition = transform()->position();
    if (!agent || !agent->isOnNavMesh()) {
        Debug::Log(
            "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer "
            "to navmesh.");
        // Without a mesh no brain starts, and Update returns at once in this state, so the enemy
        // neither turns nor shoots.
        state = AIState::Idle;
        return;
    }
    if (huntPlayer) {
        factionNum = 2;
        targetEyeHeight = 0.5f;
        // Leaves walls, rather than distance, as the practical limit of a hunter's sight.
        attackRange = 2048.0f;
        lastSeenTime = Time::time();
        if (target) lastVisibleTargetPosition = TargetEyes();
        brain_ = StartRoutine(Attack());
    } else if (!standWatch && waypointGroup && waypointGroup->transform()->childCount() > 0) {
        brain_ = StartRoutine(Patrol());
    } else {
        brain_ = StartRoutine(Watch());
    }
}

// Climbs from the struck object to the root, so a collider on a limb counts as the enemy's own
// too.
bool AI::IsOwnCollider(const GameObject* go) const {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t == transform()) return true;
    return false;
}

Vector3 AI::TargetEyes() const {
    if (!target) return lastVisibleTargetPosition;
    return target->position() + target->up() * targetEyeHeight;
}

// Casts half a metre past the eye point, so a collider lying just behind that point is still
// struck. The verdict falls on the first hit that is not the enemy's own, so the hits must come
// nearest first.
bool AI::CanSee(const Vector3& targetEyes) const {
    Vector3 eyes = transform()->position() + Vector3(0, eyeHeight, 0);
    Vector3 d = targetEyes - eyes;
    float length = glm::length(d);
    if (length < 1e-4f) return true;
    for (const RaycastHit& h :
         Physics::RaycastAll(eyes, d / length, length + 0.5f, searchMask, QueryTriggerInteraction::Ignore)) {
        GameObject* go = h.gameObject();
        if (!go || IsOwnCollider(go)) continue;
        // The first foreign thing on the ray decides: the target (or a part of it) or a wall.
        for (const Transform* t = go->transform(); t; t = t->parent())
            if (t == target.get()) return true;
        return false;
    }
    // Nothing struck at all: the target has no collider on the mask, and open air lies between.
    return true;
}

// Tells Watch and Patrol when to go over to Attack. Hearing ignores walls but works only for the
// player; sight works for any target. A player who is heard but not seen returns true with
// `targetVisible` false, so Attack begins by running to the remembered spot.
bool AI::Perceive() {
    if (!target) return false;
    Vector3 eyes = TargetEyes();
    float d = glm::length(target->position() - transform()->position());
    bool heard = target == playerTransform && d <= listenRange;
    bool seen = d <= attackRange && CanSee(eyes);
    targetVisible = seen;
    if (!heard && !seen) return false;
    lastVisibleTargetPosition = eyes;
    lastSeenTime = Time::time();
    return true;
}

// Gives the rotation back to the agent, which then faces along its path; Halt takes it away so
// that the agent does not fight the turn made in Update.
void AI::Goto(const Vector3& point, float speed) {
    if (!agent || !agent->isOnNavMesh()) return;
    agent->speed = speed;
    agent->updateRotation = true;
    agent->isStopped = false;
    agent->SetDestination(point);
}

void AI::Halt() {
    if (!agent || !agent->isOnNavMesh()) return;
    agent->isStopped = true;
    agent->updateRotation = false;
}

// Keeps the pointer, not a copy, so `name` must outlive the call, as a string literal does. A clip
// that is already current is left running, but one that has stopped is started again.
void AI::PlayClip(const char* name, float fade) {
    Animation* anim = AnimationComponent.get();
    if (!anim) return;
    if (clip_ && std::strcmp(clip_, name) == 0 && anim->IsPlaying(name)) return;
    clip_ = name;
    anim->CrossFade(name, fade);
}

// Walks back to the start position, which matters after a lost chase, and halts within 0.6 metres
// of it.
Routine AI::Watch() {
    state = AIState::Watch;
    Goto(startPosition, walkSpeed);
    while (true) {
        co_await Wait(kThinkInterval);
        if (Perceive()) {
            brain_ = StartRoutine(Attack());
            co_return;
        }
        if (agent && glm::length(agent->destination() - transform()->position()) < 0.6f) Halt();
    }
}

// Callers make sure that the group has at least one child; the modulo by `n` depends on it.
// `waypointIndex` outlives the routine, so after a fight the round resumes at the same waypoint,
// and with three waypoints index 2 wraps to 0.
Routine AI::Patrol() {
    state = AIState::Patrol;
    Transform* group = waypointGroup ? waypointGroup->transform() : nullptr;
    int n = group ? group->childCount() : 0;
    if (waypointIndex >= n) waypointIndex = 0;
    if (n > 0) Goto(group->GetChild(waypointIndex)->position(), walkSpeed);
    while (true) {
        co_await Wait(kThinkInterval);
        if (Perceive()) {
            brain_ = StartRoutine(Attack());
            co_return;
        }
        if (!group || !agent) continue;
        Vector3 wp = group->GetChild(waypointIndex)->position();
        Vector3 d = wp - transform()->position();
        // Height is ignored, so a waypoint placed above the ground can still be reached.
        d.y = 0;
        if (glm::length(d) < 1.0f) {
            waypointIndex = (waypointIndex + 1) % n;
            Goto(group->GetChild(waypointIndex)->position(), walkSpeed);
        }
    }
}

// The order of the cases matters. A visible target in shooting range stops the enemy, and Update
// does the aiming. One farther off is chased, as is any target of a hunter, seen or not; that case
// comes before the timeout, so a hunter does not give up. The others search the last seen spot
// until `giveUpTime` has passed. Only sight renews that time here, not hearing.
Routine AI::Attack() {
    state = AIState::Attack;
    while (true) {
        if (!target) {
            // A lost target, such as another NPC that was destroyed, is replaced by the player.
            target = playerTransform;
            TargetAIComponent = nullptr;
            if (!target) {
                brain_ = StartRoutine(Watch());
                co_return;
            }
        }
        Vector3 eyes = TargetEyes();
        float d = glm::length(target->position() - transform()->position());
        targetVisible = d <= attackRange && CanSee(eyes);
        double now = Time::time();
        if (targetVisible) {
            lastVisibleTargetPosition = eyes;
            lastSeenTime = now;
        }
        if (targetVisible && d <= shootRange) {
            Halt();
        } else if (targetVisible || huntPlayer) {
            if (!shooting_) Goto(target->position(), runSpeed);
        } else if (now - lastSeenTime > giveUpTime) {
            targetVisible = false;
            if (!standWatch && waypointGroup && waypointGroup->transform()->childCount() > 0)
                brain_ = StartRoutine(Patrol());
            else
                brain_ = StartRoutine(Watch());
            co_return;
        } else if (!shooting_) {
            // The stored point is at eye height; lowering it gives the agent a goal near the
            // ground.
            Goto(lastVisibleTargetPosition - Vector3(0, targetEyeHeight, 0), runSpeed);
        }
        co_await Wait(kThinkInterval);
    }
}

// One shot from wind-up to recovery. `shootFinished` stays false throughout, which keeps Update
// from starting a second one.
Routine AI::Shoot() {
    shooting_ = true;
    shootFinished = false;
    Halt();
    // Set by hand because PlayClip is bypassed here; the next PlayClip then sees a different name
    // and fades back to a walking clip.
    clip_ = "shoot";
    Animation* anim = AnimationComponent.get();
    if (anim) anim->CrossFade("shoot", 0.3f);
    co_await Wait(delayShootTime);
    if (attack) attack->Fire();
    float clipLength = 0;
    if (anim)
        if (AnimationState* s = anim->GetState("shoot")) clipLength = s->length();
    // With the default times and a one-second clip, this waits between 1.35 and 2.1 seconds.
    co_await Wait(clipLength + delayShootTime + Random::Range(shotDuration, shotDuration + randShotDelay));
    shooting_ = false;
    shootFinished = true;
}

// Stopping the routines also cancels a shot still in its wind-up, before Fire. The path is cleared
// while the agent is still enabled, and the Dead state makes Update return early.
void AI::StopBrain() {
    StopAllRoutines();
    shooting_ = false;
    state = AIState::Dead;
    if (agent && agent->isOnNavMesh()) {
        agent->ResetPath();
        agent->isStopped = true;
    }
    if (agent) agent->SetEnabled(false);
}

void AI::Update() {
    if (state == AIState::Dead || state == AIState::Idle) return;
    float dt = Time::deltaTime();
    if (state == AIState::Attack && target && targetVisible) {
        float d = glm::length(target->position() - transform()->position());
        if (d <= shootRange) {
            float delta = AngleTo(transform(), target->position());
            float step = rotationSpeed * dt;
            // Turns by at most one step, and fires once the angle left is within `shootAngle`. At
            // 360 degrees per second and 0.02 second frames a step is 7.2: an error of 20 shrinks
            // to 12.8, then 5.6, then 0, and the shot starts in the third frame.
            float turn = std::fabs(delta) <= step ? delta : (delta > 0 ? step : -step);
            if (turn != 0) transform()->Rotate(Vector3(0, turn, 0), Transform::Space::World);
            if (std::fabs(delta - turn) <= shootAngle && shootFinished) shoot_ = StartRoutine(Shoot());
        }
    }
    if (shooting_) return;
    float speed = agent && agent->isOnNavMesh() && !agent->isStopped ? glm::length(agent->velocity()) : 0.0f;
    // Under 0.15 counts as standing. The run clip begins halfway between the two speeds, at 3.5
    // with the defaults.
    if (speed < 0.15f)
        PlayClip("idle");
    else if (speed > 0.5f * (walkSpeed + runSpeed))
        PlayClip("run", 0.2f);
    else
        PlayClip("walk", 0.2f);
}

void AI::Register(TypeRegistry& r) {
    // The names follow the order of the enumerators in AIState.
    r.Enum<AIState>({"Idle", "Watch", "Patrol", "Attack", "Dead"});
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
}
