#pragma once
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

class AI;
class AudioClip;
class Rigidbody;

/// An enemy's hit points: takes the player's damage, plays the hit reaction and, on death, the
/// death animation (or a ragdoll fall), raises EnemyKilled and removes the enemy later.
class CharacterDamage : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using EnemyDied = Event<>;
    /// One enemy died (animated deaths only: the ones a mission counts).
    static inline EnemyDied EnemyKilled;
    /// Which enemy that was: raised just before EnemyKilled, for those that show the death.
    static inline Event<GameObject*> EnemyDying;

    Ref<AI> AIComponent;
    float hitPoints = 100.0f;
    float initialHitPoints = 100.0f;
    std::vector<Ref<Rigidbody>> bodies;
    bool ragdollActive = false;
    std::shared_ptr<AudioClip> dieSound;
    bool removeBody = false;
    float bodyStayTime = 15.0f;
    Vector3 attackerPos2{0, 0, 0};
    Vector3 attackDir2{0, 0, 0};
    Ref<Transform> myTransform;
    bool explosionCheck = false;
    float timeForTransition = 1.0f;
    float BodyDestroyTime = 4.0f;
    int hitCount = 0;

    /// Takes the own transform and brain, the initial points and every rigid body of the enemy.
    void OnEnable() override;

    /// The one entry for all damage. A dead enemy ignores it.
    void ApplyDamage(float damage, Vector3 attackDir, Vector3 attackerPos, Transform* attacker, bool isPlayer,
                     bool isExplosion, Rigidbody* hitBody, float bodyForce);
    /// Animated death: retag, EnemyKilled, the "death" clip, removal after BodyDestroyTime.
    void Die();
    /// Ragdoll death of an enemy built from several bodies: neither retagged nor counted.
    void RagDollDie(Rigidbody* hitBody, float bodyForce);

private:
    Routine ApplyForce(Ref<Rigidbody> body, float force);
    Routine DestroyEnemy();
    void LeaveRegistry();
};
