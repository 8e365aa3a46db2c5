#include "robot/ShakeCamera.h"

#include "platform/store/PlayerOptions.h"

#include "platform/core/Random.h"
#include "platform/core/Registry.h"

void ShakeCamera::DoShake() {
    // Recorded in the parent's space, so that a camera on a moving rig shakes around its place
    // in the rig (for an object at the root this is its world pose).
    OriginalPos = transform()->localPosition;
    OriginalRot = transform()->localRotation;
    StartRoutine(ProcessShake());
}

Routine ShakeCamera::ProcessShake() {
    if (isShakeRunning) co_return;
    // The player asked for a still camera.
    if (PlayerOptions::Current().reduceMotion) co_return;
    isShakeRunning = true;
    float s = shakeIntensity;
    while (s > 0) {
        if (shakePosition) transform()->localPosition = OriginalPos + Random::insideUnitSphere() * s;
        if (shakeRotation) {
            Quaternion q = OriginalRot;
            q.x += 0.2f * Random::Range(-s, s);
            q.y += 0.2f * Random::Range(-s, s);
            q.z += 0.2f * Random::Range(-s, s);
            q.w += 0.2f * Random::Range(-s, s);
            transform()->localRotation = q;
        }
        s -= shakeDecay;
        co_await NextFrame();
    }
    isShakeRunning = false;
}

void ShakeCamera::Register(TypeRegistry& r) {
    r.Type<ShakeCamera>("ShakeCamera")
        .Field("shakePosition", &ShakeCamera::shakePosition)
        .Field("shakeRotation", &ShakeCamera::shakeRotation)
        .Field("shakeDecay", &ShakeCamera::shakeDecay)
        .State("shakeIntensity", &ShakeCamera::shakeIntensity)
        .State("OriginalPos", &ShakeCamera::OriginalPos)
        .State("OriginalRot", &ShakeCamera::OriginalRot)
        .State("isShakeRunning", &ShakeCamera::isShakeRunning)
        .Op("DoShake", &ShakeCamera::DoShake);
}
