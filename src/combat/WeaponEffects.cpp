/*
 * Draws the gun's fire from two sources: LateUpdate polls the gun's firing, aimPoint and hit for
 * light, streaks and impacts, while the GunBulletsFired event starts the flash on a struck enemy.
 * flashed_ holds the materials each flash replaced until RestoreFlashes puts them back, so every
 * way out of a flash has to go through that method.
 */
#include "combat/WeaponEffects.h"

#include <algorithm>

#include "combat/MiniGun_FireScript_Handler.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TracerRenderer.h"

void WeaponEffects::Start() {
    // Stays null when no gun sits on this object; LateUpdate then counts as not firing.
    gun_ = GetComponent<MiniGun_FireScript_Handler>();
    if (Light* l = muzzleLight.get()) l->intensity = 0;
}

void WeaponEffects::OnEnable() {
    MiniGun_FireScript_Handler::GunBulletsFired.Add(this, &WeaponEffects::OnBulletsFired);
}

void WeaponEffects::OnDisable() {
    MiniGun_FireScript_Handler::GunBulletsFired.Remove(this, &WeaponEffects::OnBulletsFired);
    // LateUpdate no longer runs once disabled, so flashes still showing would stay on the enemies.
    // With all set, the time is ignored.
    RestoreFlashes(0, true);
    if (Light* l = muzzleLight.get()) l->intensity = 0;
}

void WeaponEffects::LateUpdate() {
    const double now = Time::time();
    // Comes before the early return below, so flashes also end after the gun has stopped.
    RestoreFlashes(now, false);
    const bool firing = gun_ && gun_->firing;
    if (Light* l = muzzleLight.get()) {
        // The barrels spin: the flash is never the same twice.
        std::uniform_real_distribution<float> f(0.55f, 1.0f);
        // The default 2.5 flickers between 1.375 and 2.5.
        l->intensity = firing ? muzzleLightIntensity * f(flicker_) : 0;
    }
    if (!firing || now < nextTracer_) return;
    // Counted from now, so a slow frame is not made up with extra streaks. At 60 frames a second,
    // 0.06 s lets through one frame in four (0.067 s), and the impact effects below keep the same
    // pace.
    nextTracer_ = now + tracerInterval;
    Vector3 from = muzzle ? muzzle->position() : transform()->position();
    Vector3 to = gun_->aimPoint;
    if (TracerRenderer* t = tracers.get()) t->Fire(from, to);
    if (ParticleSystem* f = muzzleFlash.get()) f->Emit(muzzleFlashParticles);
    // Rounds that fly off into the sky land nowhere to be seen.
    Transform* struck = gun_->hit.transform();
    // A hit whose point is not where the line ended does not belong to this round.
    if (!struck || Vec3::Distance(gun_->hit.point, to) > 1e-3f) return;
    const bool enemy = struck->gameObject()->CompareTag("Enemy");
    auto burst = [&](ParticleSystem* ps, int count) {
        if (!ps || count <= 0) return;
        ps->transform()->SetPosition(to);
        // Thrown back towards the gun, the way a ricochet leaves a surface.
        ps->transform()->LookAt(from);
        ps->Emit(count);
    };
    burst(impactFlash.get(), 1);
    // Steel on steel throws the most sparks; a wall or the road throws a few and its dust.
    burst(sparks.get(), enemy ? impactParticles : impactParticles / 2);
    if (!enemy) burst(dust.get(), impactParticles);
}

void WeaponEffects::OnBulletsFired(GameObject* enemy) {
    if (enemy && flashMaterial) Flash(enemy, Time::time());
}

void WeaponEffects::Flash(GameObject* enemy, double now) {
    // Fire lands every frame: the flash pulses, on for flashSeconds, off as long again.
    for (const FlashedEnemy& f : flashed_)
        if (f.enemy.get() == enemy) return;
    FlashedEnemy f{enemy, now, {}};
    for (Renderer* r : enemy->GetComponentsInChildren<Renderer>()) {
        // Originals are saved before they are replaced. The early return above protects them: a
        // second save during a flash would record flashMaterial as the original.
        f.renderers.push_back({r, r->material, r->materials});
        r->material = flashMaterial;
        std::fill(r->materials.begin(), r->materials.end(), flashMaterial);
    }
    flashed_.push_back(std::move(f));
}

void WeaponEffects::RestoreFlashes(double now, bool all) {
    for (FlashedEnemy& f : flashed_) {
        if (!all && now - f.since < flashSeconds) continue;
        for (Flashed& r : f.renderers) {
            // A renderer that has been given another material since the flash began keeps it.
            if (Renderer* live = r.renderer.get(); live && live->material == flashMaterial) {
                live->material = r.material;
                live->materials = r.materials;
            }
        }
        // The entry stays with nothing left to restore, which holds off a new flash. An enemy
        // struck at 1.00 s is restored from 1.06 s and can flash again from 1.12 s.
        f.renderers.clear();
    }
    std::erase_if(flashed_,
                  [&](const FlashedEnemy& f) { return all || !f.enemy || now - f.since >= 2 * flashSeconds; });
}

void WeaponEffects::Register(TypeRegistry& r) {
    r.Type<WeaponEffects>("WeaponEffects")
        .Field("tracers", &WeaponEffects::tracers)
        .Field("muzzle", &WeaponEffects::muzzle)
        .Field("muzzleLight", &WeaponEffects::muzzleLight)
        .Field("muzzleLightIntensity", &WeaponEffects::muzzleLightIntensity)
        .Field("sparks", &WeaponEffects::sparks)
        .Field("dust", &WeaponEffects::dust)
        .Field("muzzleFlash", &WeaponEffects::muzzleFlash)
        .Field("impactFlash", &WeaponEffects::impactFlash)
        .Field("muzzleFlashParticles", &WeaponEffects::muzzleFlashParticles)
        .Field("tracerInterval", &WeaponEffects::tracerInterval)
        .Field("impactParticles", &WeaponEffects::impactParticles)
        .Field("flashMaterial", &WeaponEffects::flashMaterial)
        .Field("flashSeconds", &WeaponEffects::flashSeconds);
}
