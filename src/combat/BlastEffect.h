#pragma once
#include <random>

#include "platform/core/Object.h"

class Light;
class ShakeCamera;

/// The parts of a blast that are more than particles: a bright flash of light that fades, a
/// scorch mark laid on the ground below that outlasts the smoke, and a shake of the player's
/// camera that weakens with distance. On the explosion's and the launch flash's templates.
class BlastEffect : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Lights the ground and walls around the blast, fading to dark over `flashSeconds`.
    Ref<Light> flash;
    float flashIntensity = 6;
    float flashSeconds = 0.35f;
    /// Laid flat on the first still surface within `groundReach` metres below the blast, then
    /// left in the world for `scorchSeconds`; hidden when there is none.
    Ref<Transform> scorch;
    float groundReach = 6;
    float scorchSeconds = 12;
    /// Camera shake at the blast itself, falling to nothing `shakeReach` metres away (0: none).
    float shakeStrength = 0;
    float shakeReach = 45;

    void Start() override;
    void LateUpdate() override;

private:
    void LayScorch();
    void ShakeView();
    Routine Shake(Ref<ShakeCamera> camera, float strength);
    double start_ = 0;
    std::minstd_rand rng_{91};
};
