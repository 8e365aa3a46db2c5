/*
 * Drives the minigun from its aiming line, with no trigger needed: each frame the line is cast,
 * and what it strikes decides the state. An enemy first starts a half-second scan, then counts as
 * locked and is fired at every frame the line strikes it; striking anything else resets the gun.
 * Fire and Stop are opposites over the same flags, marks, sound, muzzle and tracer, so a change to
 * one usually needs its counterpart in the other. Damage leaves as an event for listeners to
 * apply.
 */
#include "combat/MiniGun_FireScript_Handler.h"

#include "combat/CombatLayers.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "robot/ShakeCamera.h"
#include "session/SoundManager.h"

namespace {
// Every layer but Effects: 1 << 2 is 4, and the complement clears just that bit.
constexpr int AimLayers = ~(1 << CombatLayers::Effects);

SoundManager* Sound() { return SoundManager::instance.get(); }

// An unassigned or destroyed object is passed over, so any mark may be left out of the scene.
void Show(const Ref<GameObject>& obj, bool on) {
    if (GameObject* g = obj.get()) g->SetActive(on);
}
}

void MiniGun_FireScript_Handler::Awake() { CombatLayers::KeepEffectsOffThePlayer(); }

void MiniGun_FireScript_Handler::Start() {
    if (bulletTracer) pst = bulletTracer->GetComponent<ParticleSystem>();
    SetMuzzle(false);
}

// Switches only the mesh renderer of the rotator's first child, leaving that object active.
// Without a rotator, a child or a renderer it does nothing.
void MiniGun_FireScript_Handler::SetMuzzle(bool on) {
    GameObject* front = miniGun_FrontSideRotator.get();
    if (!front || front->transform()->childCount() == 0) return;
    if (auto* mesh = front->transform()->GetChild(0)->GetComponent<MeshRenderer>()) mesh->SetEnabled(on);
}

// The line runs from startPosition to this object's first child, so the child's placement sets
// both direction and range, and child order matters.
void MiniGun_FireScript_Handler::LateUpdate() {
    Transform* start = startPosition.get();
    if (!start || transform()->childCount() == 0) return;
    const Vector3 end = transform()->GetChild(0)->position();
    // Set before the cast so that a line striking nothing still leaves a point for the sight; a
    // strike overwrites it below.
    aimPoint = end;
    // Triggers are volumes, not surfaces: the line passes through them.
    if (!Physics::Linecast(start->position(), end, hit, AimLayers, QueryTriggerInteraction::Ignore)) return;
    aimPoint = hit.point;
    Transform* struck = hit.transform();
    if (!struck) return;
    GameObject* target = struck->gameObject();
    if (!target->CompareTag("Enemy")) {
        Stop();
    } else if (isTargetLocked) {
        Fire(target);
    } else if (!onceAgain) {
        // Set before the routine starts, because this branch is reached again on the next frame
        // and would otherwise start another scan each frame.
        onceAgain = true;
        StartRoutine(scanTarget());
    }
}

// Runs every frame the line rests on something that is not an enemy, so each step must bear
// repeating. Dropping the lock means the next enemy has to be scanned again.
void MiniGun_FireScript_Handler::Stop() {
    Show(greenCrossHair, true);
    Show(redCrossHair, false);
    isTargetLocked = false;
    Show(scanner, false);
    Show(targetLocked, false);
    onceAgain = false;
    once = false;
    firing = false;
    stopping = true;
    if (auto* s = Sound()) s->SetMiniGunFiredSound(false);
    SetMuzzle(false);
    if (ParticleSystem* p = pst.get()) p->emission = false;
}

void MiniGun_FireScript_Handler::Fire(GameObject* enemy) {
    // Fire runs every frame, so a new shake starts only once the previous one has ended.
    if (ShakeCamera* c = cam.get(); c && !c->isShakeRunning) {
        c->shakeIntensity = 0.03f;
        c->DoShake();
    }
    Show(greenCrossHair, false);
    Show(redCrossHair, true);
    firing = true;
    // Must be cleared before ApplyDamage at the end, which raises nothing while stopping is set.
    stopping = false;
    // Lets one burst start a single shell routine however many frames it lasts; Stop clears the
    // flag for the next burst.
    if (!once) {
        once = true;
        StartRoutine(spawnEmptyBullets());
    }
    if (ParticleSystem* p = pst.get()) p->emission = true;
    if (auto* s = Sound()) s->SetMiniGunFiredSound(true);
    SetMuzzle(true);
    ApplyDamage(enemy);
}

// Raised once per firing frame, not once per ejected shell, so the number of events follows the
// frame rate.
void MiniGun_FireScript_Handler::ApplyDamage(Ref<GameObject> enemyObject) {
    if (!stopping) GunBulletsFired.Raise(enemyObject.get());
}

void MiniGun_FireScript_Handler::fireButton_State(bool value) { gunStartFiring = value; }

void MiniGun_FireScript_Handler::fireBarrel_Rotation() {}

// The lock only sets flags and marks; firing begins in a later LateUpdate that finds the line on
// an enemy.
Routine MiniGun_FireScript_Handler::scanTarget() {
    Show(scanner, true);
    co_await Wait(0.5);
    Show(scanner, false);
    Show(targetLocked, true);
    isTargetLocked = true;
    onceAgain = false;
}

Routine MiniGun_FireScript_Handler::spawnEmptyBullets() {
    // One shell every 0.1 s for as long as the gun fires.
    for (;;) {
        co_await Wait(0.1);
        // Tested after the wait, so the first shell drops 0.1 s into a burst and none drops once
        // firing has been cleared.
        if (!firing) co_return;
        if (GameObject* at = emptyShellSpawn_location.get(); at && emptyshells)
            Instantiate(emptyshells, at->transform()->position(), at->transform()->rotation());
    }
}

void MiniGun_FireScript_Handler::Register(TypeRegistry& r) {
    r.Type<MiniGun_FireScript_Handler>("MiniGun_FireScript_Handler")
        .Field("enemyTag", &MiniGun_FireScript_Handler::enemyTag)
        .Field("envTag", &MiniGun_FireScript_Handler::envTag)
        .State("hit", &MiniGun_FireScript_Handler::hit)
        .Field("miniGun_FrontSideRotator", &MiniGun_FireScript_Handler::miniGun_FrontSideRotator)
        .Field("emptyShellSpawn_location", &MiniGun_FireScript_Handler::emptyShellSpawn_location)
        .Field("emptyshells", &MiniGun_FireScript_Handler::emptyshells)
        .Field("bulletTracer", &MiniGun_FireScript_Handler::bulletTracer)
        .Field("customFire_delay", &MiniGun_FireScript_Handler::customFire_delay)
        .Field("barrelRotationSpeed", &MiniGun_FireScript_Handler::barrelRotationSpeed)
        .State("firing", &MiniGun_FireScript_Handler::firing)
        .State("stopping", &MiniGun_FireScript_Handler::stopping)
        .State("pst", &MiniGun_FireScript_Handler::pst)
        .State("gunStartFiring", &MiniGun_FireScript_Handler::gunStartFiring)
        .State("once", &MiniGun_FireScript_Handler::once)
        .Field("startPosition", &MiniGun_FireScript_Handler::startPosition)
        .Field("scanner", &MiniGun_FireScript_Handler::scanner)
        .Field("targetLocked", &MiniGun_FireScript_Handler::targetLocked)
        .Field("greenCrossHair", &MiniGun_FireScript_Handler::greenCrossHair)
        .Field("redCrossHair", &MiniGun_FireScript_Handler::redCrossHair)
        .Field("cam", &MiniGun_FireScript_Handler::cam)
        .Field("playerMat", &MiniGun_FireScript_Handler::playerMat)
        .Field("temp", &MiniGun_FireScript_Handler::temp)
        .State("isTargetLocked", &MiniGun_FireScript_Handler::isTargetLocked)
        .State("onceAgain", &MiniGun_FireScript_Handler::onceAgain)
        .State("aimPoint", &MiniGun_FireScript_Handler::aimPoint)
        .Op("fireButton_State", &MiniGun_FireScript_Handler::fireButton_State)
        .Op("ApplyDamage", &MiniGun_FireScript_Handler::ApplyDamage)
        .Op("fireBarrel_Rotation", &MiniGun_FireScript_Handler::fireBarrel_Rotation);
}
