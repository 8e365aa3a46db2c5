#pragma once
#include "platform/core/Object.h"

/// Shakes its own object for a few frames: lightly while the minigun fires, harder on landing.
class ShakeCamera : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    bool shakePosition = false;
    bool shakeRotation = false;
    /// Starting strength; callers set it before each shake.
    float shakeIntensity = 0.5f;
    /// Strength lost per frame.
    float shakeDecay = 0.02f;
    Vector3 OriginalPos{0, 0, 0};
    Quaternion OriginalRot{1, 0, 0, 0};
    bool isShakeRunning = false;

    /// Records the pose and starts a shake, unless one is running (which then shakes around the
    /// newly recorded pose).
    void DoShake();
    Routine ProcessShake();

private:
    /// The pose the last shake left, to tell it from a pose something else has set since.
    bool leftShaken_ = false;
    Vector3 shakenPos_{0, 0, 0};
    Quaternion shakenRot_{1, 0, 0, 0};
};
