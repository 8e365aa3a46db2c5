/*
 * Runs an enemy's gun in bursts that a call to Fire opens and Update carries on. FireOneShot picks
 * an aim point, casts a ray to it and raises the events; Fire wraps it in the fireRate delay held
 * by shooting and shootStartTime. doneShooting keeps Update from firing until a shot clears it,
 * and shotsFired counts towards the burst's length. LateUpdate measures from the same shot time to
 * switch the muzzle flash on and off.
 */
#include "combat/NPCAttack.h"

#include "combat/AI.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "robot/HeroControllerExtension.h"
#include "session/SoundManager.h"

void NPCAttack::OnEnable() {
    myTransform = transform();
    AIComponent = GetComponent<AI>();
    // Two intervals in the past: at time 0 with fireRate 0.097 this is -0.194, so the delay has
    // already run out.
    shootStartTime = -2.0 * fireRate;
}

void NPCAttack::Update() {
    double now = Time::time();
    if (shootStartTime + fireRate < now) shooting = false;
    AI* ai = AIComponent.get();
    bool onRobot = ai && ai->target && ai->target == ai->playerTransform;
    // With burstShots 3 and no random extra, the shot that opened the burst counts as 1 and Update
    // adds two more before 3 < 3 fails. Losing the robot as target ends the burst early.
    if (!doneShooting && shotsFired < randShotsAmt + burstShots && onRobot) {
        Fire();
        // The extra is rolled once per burst, after the burst's first test, which therefore still
        // uses the amount from the burst before.
        if (!randBurstState) {
            randShotsAmt = randomShots > 0 ? Random::Range(0, randomShots) : 0;
            randBurstState = true;
        }
    } else {
        shotsFired = 0;
        doneShooting = true;
        randBurstState = false;
    }
}

void NPCAttack::Fire() {
    double now = Time::time();
    if (reloading) {
        shooting = false;
        return;
    }
    // A call that finds the delay over only clears shooting and leaves the shot to the next call.
    // Update clears it beforehand, so its own calls fire at once.
    if (shooting) {
        if (shootStartTime + fireRate < now) shooting = false;
        return;
    }
    FireOneShot();
    shootStartTime = now;
    shooting = true;
    doneShooting = false;
}

void NPCAttack::FireOneShot() {
    AI* ai = AIComponent.get();
    Vector3 position = transform()->position();
    Vector3 aim = ai ? ai->lastVisibleTargetPosition : position + transform()->forward();
    // Within 2.5 units the aim is exact; farther off, each axis shifts by up to inaccuracy either
    // way. Without an AI the point lies one unit ahead, so no spread applies.
    if (glm::length(aim - position) <= 2.5f) {
        targetPos = aim;
    } else {
        Vector3 spread{Random::Range(-inaccuracy, inaccuracy), Random::Range(-inaccuracy, inaccuracy),
                       Random::Range(-inaccuracy, inaccuracy)};
        targetPos = aim + spread;
        if (ai && !ai->TargetAIComponent && ai->playerTransform)
            targetPos += ai->playerTransform->up() * ai->targetEyeHeight;
    }
    rayOrigin = position + Vector3(0, ai ? ai->eyeHeight : 0.4f, 0);
    Vector3 toTarget = targetPos - rayOrigin;
    float length = glm::length(toTarget);
    targetDir = length > 1e-5f ? toTarget / length : transform()->forward();

    // The ray ends at targetPos, so nothing behind that point is struck. struck will point into
    // hits, which must stay unchanged until ShotFired has been raised.
    hits = Physics::RaycastAll(rayOrigin, targetDir, length, ai ? ai->searchMask : Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore);
    hitObject = false;
    const RaycastHit* struck = nullptr;
    for (const RaycastHit& h : hits) {
        GameObject* go = h.gameObject();
        if (!go) continue;
        if (ai ? ai->IsOwnCollider(go) : go->transform()->root() == transform()->root()) continue;
        struck = &h;
        hitObject = true;
        break;
    }
    bool struckPlayer = false;
    if (struck) {
        // At a fixed step of 0.02 s, the default force of 20 becomes 20 / 2 = 10.
        if (Rigidbody* body = struck->rigidbody.get())
            body->AddForceAtPosition(targetDir * force / (Time::fixedDeltaTime() * 100.0f), struck->point);
        if (struck->collider) {
            // The default damage of 10 gives a roll between 10 and 20.
            damageAmt = Random::Range(damage, 2 * damage);
            GameObject* go = struck->gameObject();
            if (go->CompareTag("Player") && go->GetComponent<HeroControllerExtension>()) {
                struckPlayer = true;
                ConsumePlayerHealth.Raise(damageAmt);
            }
        }
    }
    Renderer* flash = muzzleFlash.get();
    ShotFired.Raise(flash ? flash->transform()->position() : rayOrigin, struck ? struck->point : targetPos,
                    struckPlayer);
    if (SoundManager* s = SoundManager::instance.get()) s->PlayEnemyFireSound();
    shotsFired += 1;
    mFlashState = true;
    SetEnabled(true);
}

void NPCAttack::LateUpdate() {
    Renderer* flash = muzzleFlash.get();
    if (!flash) return;
    double e = Time::time() - shootStartTime;
    // At fireRate 0.097 the flash stays lit for about 0.032 s. mFlashState means a shot's flash is
    // still waiting to be lit, so the renderer is switched on once per shot.
    if (e < 0.33 * fireRate) {
        if (mFlashState) {
            flash->SetEnabled(true);
            mFlashState = false;
        }
    } else if (!mFlashState) {
        flash->SetEnabled(false);
    }
}

void NPCAttack::Register(TypeRegistry& r) {
    r.Type<NPCAttack>("NPCAttack")
        .Field("inaccuracy", &NPCAttack::inaccuracy)
        .Field("fireRate", &NPCAttack::fireRate)
        .Field("burstShots", &NPCAttack::burstShots)
        .Field("randomShots", &NPCAttack::randomShots)
        .Field("force", &NPCAttack::force)
        .Field("damage", &NPCAttack::damage)
        .Field("muzzleFlash", &NPCAttack::muzzleFlash)
        .State("AIComponent", &NPCAttack::AIComponent)
        .State("myTransform", &NPCAttack::myTransform)
        .State("targetPos", &NPCAttack::targetPos)
        .State("damageAmt", &NPCAttack::damageAmt)
        .State("doneShooting", &NPCAttack::doneShooting)
        .State("shotsFired", &NPCAttack::shotsFired)
        .State("randBurstState", &NPCAttack::randBurstState)
        .State("randShotsAmt", &NPCAttack::randShotsAmt)
        .State("shooting", &NPCAttack::shooting)
        .State("reloading", &NPCAttack::reloading)
        .State("mFlashState", &NPCAttack::mFlashState)
        .State("rayOrigin", &NPCAttack::rayOrigin)
        .State("targetDir", &NPCAttack::targetDir)
        .State("hits", &NPCAttack::hits)
        .State("hitObject", &NPCAttack::hitObject)
        .State("shootStartTime", &NPCAttack::shootStartTime)
        .Op("Fire", &NPCAttack::Fire)
        .Op("FireOneShot", &NPCAttack::FireOneShot);
}
