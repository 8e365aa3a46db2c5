/*
 * Plays the light, ground mark and camera shake of one blast. Start notes the time, lights the
 * flash, lays the mark and may start the shake; LateUpdate then dims the flash by its age. The
 * mark is cut loose from the blast, while the shake runs as a routine on it.
 */
#include "combat/BlastEffect.h"

#include "combat/CombatCues.h"
#include "combat/CombatLayers.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/store/PlayerOptions.h"
#include "robot/ShakeCamera.h"

void BlastEffect::Start() {
    start_ = Time::time();
    if (Light* l = flash.get()) l->intensity = flashIntensity;
    LayScorch();
    ShakeView();
}

void BlastEffect::LateUpdate() {
    Light* l = flash.get();
    if (!l || l->intensity <= 0) return;
    // Fades with the square of the time left: from 6, half way through `flashSeconds`, the light
    // is at 1.5. A duration of zero puts it out at the first update.
    float t = flashSeconds > 0 ? static_cast<float>((Time::time() - start_) / flashSeconds) : 1;
    l->intensity = t >= 1 ? 0 : flashIntensity * (1 - t) * (1 - t);
}

void BlastEffect::LayScorch() {
    Transform* mark = scorch.get();
    if (!mark) return;
    const int mask = ~((1 << CombatLayers::Effects) | (1 << CombatLayers::Player));
    // Starts half a metre up so that a blast lying on the ground does not begin its ray inside it;
    // the ray is longer by the same amount.
    Vector3 from = transform()->position() + Vector3(0, 0.5f, 0);
    // The ground, a roof or a pavement: the first surface without a body (the struck enemy and
    // cars have one, and the mark must not hang on them).
    for (const RaycastHit& h :
         Physics::RaycastAll(from, Vec3::down, groundReach + 0.5f, mask, QueryTriggerInteraction::Ignore)) {
        if (h.rigidbody) continue;
        // Detached so that the mark outlives the blast, then raised slightly to keep it from
        // flickering against the surface.
        mark->SetParent(nullptr);
        mark->SetPosition(h.point + h.normal * 0.04f);
        mark->SetRotation(Quat::FromToRotation(Vec3::up, h.normal));
        Destroy(mark->gameObject(), scorchSeconds);
        return;
    }
    mark->gameObject()->SetActive(false);
}

void BlastEffect::ShakeView() {
    Camera* view = Camera::main();
    if (!view || shakeStrength <= 0 || PlayerOptions::Current().reduceMotion) return;
    auto* shake = view->GetComponent<ShakeCamera>();
    if (!shake || shake->isShakeRunning) return;
    float s = CombatCues::BlastShake(Vec3::Distance(view->transform()->position(), transform()->position()),
                                     shakeStrength, shakeReach);
    if (s > 0.01f) StartRoutine(Shake(shake, s));
}

Routine BlastEffect::Shake(Ref<ShakeCamera> camera, float strength) {
    // The camera's own shake, on numbers of the blast's own: the game's shared random sequence
    // decides spawns and aim, and a blast on screen must not change what happens next.
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    ShakeCamera* c = camera.get();
    // Without a positive decay the loop below would never end.
    if (!c || c->shakeDecay <= 0) co_return;
    const Vector3 pos = c->transform()->localPosition;
    const Quaternion rot = c->transform()->localRotation;
    // Strength falls per frame: 0.3 with a decay of 0.01 lasts about 30 frames. Each offset starts
    // from the saved pose, so offsets do not add up.
    for (float s = strength; s > 0; s -= c->shakeDecay) {
        Transform* t = c->transform();
        if (c->shakePosition) {
            Vector3 p;
            // Redraws until the point lies in the unit sphere, which favours no direction and
            // keeps the offset within `s` metres.
            do p = {spread(rng_), spread(rng_), spread(rng_)};
            while (glm::dot(p, p) > 1);
            t->localPosition = pos + p * s;
        }
        if (c->shakeRotation)
            t->localRotation = rot * Quat::Euler(Vector3(spread(rng_), spread(rng_), spread(rng_)) * (12.0f * s));
        co_await NextFrame();
        // The camera may have been destroyed during the wait, so it is fetched again.
        if (!(c = camera.get())) co_return;
    }
    c->transform()->localPosition = pos;
    c->transform()->localRotation = rot;
}

void BlastEffect::Register(TypeRegistry& r) {
    r.Type<BlastEffect>("BlastEffect")
        .Field("flash", &BlastEffect::flash)
        .Field("flashIntensity", &BlastEffect::flashIntensity)
        .Field("flashSeconds", &BlastEffect::flashSeconds)
        .Field("scorch", &BlastEffect::scorch)
        .Field("groundReach", &BlastEffect::groundReach)
        .Field("scorchSeconds", &BlastEffect::scorchSeconds)
        .Field("shakeStrength", &BlastEffect::shakeStrength)
        .Field("shakeReach", &BlastEffect::shakeReach);
}
