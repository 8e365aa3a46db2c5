/*
 * Shows enemy shots by listening to the event that NPCAttack raises. Each shot fires a tracer and
 * moves one shared flash and one shared light to the muzzle, and the frame update later darkens
 * the light. Effects that are not assigned are skipped one by one.
 */
#include "combat/EnemyFireEffects.h"

#include "combat/NPCAttack.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TracerRenderer.h"

void EnemyFireEffects::OnEnable() {
    NPCAttack::ShotFired.Add(this, &EnemyFireEffects::OnShot);
    if (Light* l = flashLight.get()) l->intensity = 0;
}

// Pairs with the Add in OnEnable, so a disabled object no longer reacts to shots.
void EnemyFireEffects::OnDisable() { NPCAttack::ShotFired.Remove(this, &EnemyFireEffects::OnShot); }

void EnemyFireEffects::OnShot(Vector3 from, Vector3 to, bool) {
    if (TracerRenderer* t = tracers.get()) t->Fire(from, to);
    if (ParticleSystem* f = muzzleFlash.get()) {
        f->transform()->SetPosition(from);
        f->Emit(1);
    }
    if (Light* l = flashLight.get()) {
        l->transform()->SetPosition(from);
        l->intensity = lightIntensity;
        // A new shot replaces the deadline: with 0.05 s, shots at 2.00 and 2.03 keep the light on
        // until 2.08.
        litUntil_ = Time::time() + lightSeconds;
    }
}

void EnemyFireEffects::LateUpdate() {
    if (Light* l = flashLight.get(); l && l->intensity > 0 && Time::time() >= litUntil_) l->intensity = 0;
}

void EnemyFireEffects::Register(TypeRegistry& r) {
    r.Type<EnemyFireEffects>("EnemyFireEffects")
        .Field("tracers", &EnemyFireEffects::tracers)
        .Field("flashLight", &EnemyFireEffects::flashLight)
        .Field("lightIntensity", &EnemyFireEffects::lightIntensity)
        .Field("lightSeconds", &EnemyFireEffects::lightSeconds)
        .Field("muzzleFlash", &EnemyFireEffects::muzzleFlash);
}
