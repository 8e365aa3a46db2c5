#include "robot/ShakeCamera.h"

#include "platform/store/PlayerOptions.h"

#include "platform/core/Random.h"
#include "platform/core/Registry.h"

void ShakeCamera::DoShake() {
    // Recorded in the parent's space, so that a camera on a moving rig shakes around its place
    // in the rig (for an object at the root this is its world pose).
    // A shake leaves its last offset in place; taking that pose as the next shake's centre would
    // walk the camera away over a long burst of light shakes. While nothing else has moved the
    // object since, the next shake keeps the centre the last one had.
    Transform* t = transform();
    bool movedSince = !leftShaken_ || t->localPosition != shakenPos_ || t->localRotation != shakenRot_;
    if (movedSince) {
        OriginalPos = t->localPosition;
        OriginalRot = t->localRotation;
    }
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
        leftShaken_ = true;
        shakenPos_ = transform()->localPosition;
        shakenRot_ = transform()->localRotation;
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
