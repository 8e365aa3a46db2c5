#pragma once
#include "platform/core/Object.h"

class Light;
class ParticleSystem;
class TracerRenderer;

/// What enemy fire looks like, so that the player sees who shoots: a streak from each shot's
/// muzzle to where it ended, a flash and a short light at the muzzle. It only listens to the guns.
class EnemyFireEffects : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<TracerRenderer> tracers;
    /// Moved to the latest shot's muzzle and lit for `lightSeconds`.
    Ref<Light> flashLight;
    float lightIntensity = 2.0f;
    float lightSeconds = 0.05f;
    /// Moved to each shot's muzzle to throw its flash there (world-space particles).
    Ref<ParticleSystem> muzzleFlash;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnShot(Vector3 from, Vector3 to, bool struckPlayer);
    double litUntil_ = -1;
};
