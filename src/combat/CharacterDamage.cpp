/*
 * Takes hits for a character and carries out its death. ApplyDamage may turn the AI against the
 * attacker, subtracts the points and, at zero, picks one of two endings: Die plays a clip and
 * destroys the object later, RagDollDie hands the limbs to physics. Both leave the registry and
 * stop the brain. The direction, origin and kind of the last hit are kept in members because
 * ApplyForce needs them one fixed step after the hit.
 */
#include "combat/CharacterDamage.h"

#include "combat/AI.h"
#include "combat/NPCAttack.h"
#include "combat/NPCRegistry.h"
#include "combat/RemoveBody.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "session/SoundManager.h"

// Records the full points that ApplyDamage measures provocation against, and gathers the bodies,
// inactive children included, whose number decides the kind of death.
void CharacterDamage::OnEnable() {
    myTransform = transform();
    if (!AIComponent) AIComponent = GetComponent<AI>();
    initialHitPoints = hitPoints;
    bodies.clear();
    for (Rigidbody* b : gameObject()->GetComponentsInChildren<Rigidbody>(true)) bodies.emplace_back(b);
}

void CharacterDamage::ApplyDamage(float damage, Vector3 attackDir, Vector3 attackerPos, Transform* attacker,
                                  bool isPlayer, bool isExplosion, Rigidbody* hitBody, float bodyForce) {
    // Hits on a dead character do nothing, so ApplyDamage starts a death only once.
    if (hitPoints <= 0) return;

    hitCount += 1;
    if (auto* anim = GetComponent<Animation>()) {
        // Only hits 30, 60, 90 and so on play the flinch; the hits between set the wrap mode back
        // to looping.
        if (hitCount % 30 == 0) {
            anim->wrapMode = WrapMode::Once;
            anim->CrossFade("hit", 1.0f);
        } else {
            anim->wrapMode = WrapMode::Loop;
        }
    }

    AI* ai = AIComponent.get();
    // Provocation is judged on the points before this hit.
    if (ai && !ai->damaged && !ai->huntPlayer && initialHitPoints > 0 && hitPoints / initialHitPoints < 0.65f &&
        attacker && !isExplosion) {
        // With 100 points and hits of 40, the first hit is judged at 100 percent and provokes
        // nothing; the second is judged at 60 percent and does. Once `damaged` is set, later hits
        // no longer change the target here. The brain picks up the new target at its next thought.
        if (isPlayer) {
            if (!ai->ignoreFriendlyFire) {
                ai->target = ai->playerTransform;
                ai->targetEyeHeight = 0.5f;
                ai->playerAttacked = true;
                ai->TargetAIComponent = nullptr;
                ai->damaged = true;
            }
        } else if (AI* other = attacker->GetComponent<AI>(); other && other->factionNum != ai->factionNum) {
            ai->target = attacker;
            ai->TargetAIComponent = other;
            // Sight rays must now aim at the eyes of this NPC instead of the player's.
            ai->targetEyeHeight = other->eyeHeight;
            ai->damaged = true;
        }
    }

    if (hitPoints - damage <= 0)
        hitPoints = 0;
    else
        hitPoints -= damage;

    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    explosionCheck = isExplosion;
    if (ai) ai->attackedTime = Time::time();

    if (hitPoints > 0) return;

    if (ai && ai->voice) ai->voice->Stop();
    // A single body cannot fall as a jointed ragdoll, so such a character gets the death clip.
    if (bodies.size() <= 1)
        Die();
    else if (!ragdollActive)
        RagDollDie(hitBody, bodyForce);
}

void CharacterDamage::LeaveRegistry() {
    if (NPCRegistry* registry = NPCRegistry::Find()) registry->Unregister(AIComponent.get());
}

// The tag is cleared before the events go out, so a listener that searches by tag no longer finds
// this character.
void CharacterDamage::Die() {
    gameObject()->tag = "Untagged";
    EnemyDying.Raise(gameObject());
    EnemyKilled.Raise();
    AI* ai = AIComponent.get();
    if (Animation* anim = ai ? ai->AnimationComponent.get() : GetComponent<Animation>()) {
        anim->wrapMode = WrapMode::Once;
        // Holds the last pose until DestroyEnemy removes the body; the Once mode set above would
        // let the clip end.
        if (AnimationState* s = anim->GetState("death")) s->wrapMode = WrapMode::ClampForever;
        anim->CrossFade("death", timeForTransition);
    }
    StartRoutine(DestroyEnemy());
    if (dieSound)
        if (SoundManager* s = SoundManager::instance.get()) s->PlayEnemyDieSound();
    LeaveRegistry();
    if (ai) ai->StopBrain();
}

Routine CharacterDamage::DestroyEnemy() {
    co_await Wait(BodyDestroyTime);
    Destroy(gameObject());
}

void CharacterDamage::RagDollDie(Rigidbody* hitBody, float bodyForce) {
    if (dieSound)
        if (SoundManager* s = SoundManager::instance.get()) s->PlayEnemyDieSound();
    LeaveRegistry();
    AI* ai = AIComponent.get();
    // An animation left running would keep posing the limbs against the physics.
    if (Animation* anim = ai ? ai->AnimationComponent.get() : GetComponent<Animation>()) anim->SetEnabled(false);
    ragdollActive = true;
    if (auto* gun = GetComponent<NPCAttack>()) {
        if (gun->muzzleFlash) gun->muzzleFlash->SetEnabled(false);
        gun->SetEnabled(false);
    }
    if (ai) {
        ai->StopBrain();
        if (ai->agent) ai->agent->SetEnabled(false);
        ai->SetEnabled(false);
    }
    for (auto& b : bodies)
        if (b) {
            b->SetIsKinematic(false);
            b->SetUseGravity(true);
        }
    StartRoutine(ApplyForce(Ref<Rigidbody>(hitBody), bodyForce));
    if (removeBody) {
        auto* remover = GetComponent<RemoveBody>();
        if (!remover) {
            remover = gameObject()->AddComponent<RemoveBody>();
            // Kept disabled until `bodyStayTime` is set, so that the remover does not begin with
            // its own default.
            remover->SetEnabled(false);
        }
        remover->bodyStayTime = bodyStayTime;
        remover->SetEnabled(true);
    }
}

Routine CharacterDamage::ApplyForce(Ref<Rigidbody> body, float force) {
    // The bodies turn dynamic at the next fixed step; push after it.
    co_await Wait(Time::fixedDeltaTime());
    // Covers a hit that named no body as well as one destroyed during the wait.
    if (!body) co_return;
    // A blast pushes away from its centre with some lift: a body 2 metres to the side at equal
    // height gives (2, 0.5, 0), so a force of 100 becomes about 97 sideways and 24 up. Other hits
    // push along the attack direction.
    Vector3 dir = explosionCheck ? glm::normalize(body->position() - attackerPos2 + Vector3(0, 0.5f, 0)) : attackDir2;
    // A hit without a direction gives no push, since a zero vector cannot be normalized.
    if (glm::length(dir) > 1e-5f) body->AddForce(glm::normalize(dir) * force, ForceMode::Impulse);
}

void CharacterDamage::Register(TypeRegistry& r) {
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
}
