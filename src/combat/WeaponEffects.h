#pragma once
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"

class Light;
class MiniGun_FireScript_Handler;
class ParticleSystem;
class Renderer;
class TracerRenderer;

/// What the minigun's fire looks like, beside the gun on the same object: tracer streaks from the
/// muzzle to where the rounds land, a flickering muzzle light and flash, a flash and sparks where
/// they strike (dust too where they strike anything but an enemy), and the struck enemy flashing. It only watches the
/// gun; the gun's rules do not depend on it.
class WeaponEffects : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<TracerRenderer> tracers;
    /// Where streaks start.
    Ref<Transform> muzzle;
    /// Lit while the gun fires; dark (intensity 0) otherwise.
    Ref<Light> muzzleLight;
    float muzzleLightIntensity = 2.5f;
    /// Struck enemies and struck walls or ground.
    Ref<ParticleSystem> sparks;
    Ref<ParticleSystem> dust;
    /// A bright star at the muzzle with each streak, and a short flash where each one lands.
    Ref<ParticleSystem> muzzleFlash;
    Ref<ParticleSystem> impactFlash;
    int muzzleFlashParticles = 2;
    /// Seconds between streaks while firing.
    float tracerInterval = 0.06f;
    int impactParticles = 3;
    /// Drawn over a struck enemy's renderers for `flashSeconds`; none: enemies do not flash.
    std::shared_ptr<Material> flashMaterial;
    float flashSeconds = 0.06f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// After the gun's aiming line.
    void LateUpdate() override;

private:
    void OnBulletsFired(GameObject* enemy);
    void Flash(GameObject* enemy, double now);
    void RestoreFlashes(double now, bool all);

    struct Flashed {
        Ref<Renderer> renderer;
        std::shared_ptr<Material> material;
        std::vector<std::shared_ptr<Material>> materials;
    };
    struct FlashedEnemy {
        Ref<GameObject> enemy;
        double since;
        std::vector<Flashed> renderers;
    };
    std::vector<FlashedEnemy> flashed_;
    MiniGun_FireScript_Handler* gun_ = nullptr;
    double nextTracer_ = 0;
    std::minstd_rand flicker_{7};
};
