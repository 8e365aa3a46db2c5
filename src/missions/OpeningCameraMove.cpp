/*
 * Computes the camera's pose on each late update from the start pose and the elapsed time instead
 * of adding up steps, so the frame rate does not bend the path. OnEnable has to run first, because
 * it captures that start pose and clears the block.
 */
#include "missions/OpeningCameraMove.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "robot/HeroCamera.h"

void OpeningCameraMove::OnEnable() {
    startPos_ = transform()->position();
    startRot_ = transform()->rotation();
    elapsed = 0;
    blocked_ = false;
}

void OpeningCameraMove::LateUpdate() {
    elapsed += Time::deltaTime();
    const float s = Progress(elapsed, delay, duration);
    // Sideways and forward travel follow the start rotation, but the y part rises along the
    // world's vertical even when the camera is tilted.
    const Vector3 along =
        startRot_ * Vec3::right * travel.x + Vec3::up * travel.y + startRot_ * Vec3::forward * travel.z;
    const Vector3 next = startPos_ + along * s;
    // The move holds where going on would put the lens into a wall, a tree or a car.
    if (const Camera* lens = GetComponent<Camera>()) {
        const float radius = HeroCamera::NearPlaneRadius(*lens) + 0.05f;
        for (Collider* c : Physics::OverlapSphere(next, radius, Physics::AllLayers, QueryTriggerInteraction::Ignore))
            if (!c->isTrigger) blocked_ = true;
    }
    // Only the position is held, at the last place that was clear; pan and tilt still run to their
    // end.
    if (!blocked_) transform()->SetPosition(next);
    // Order matters: the pan on the left turns about the world's vertical, the tilt on the right
    // about the camera's own side axis.
    transform()->SetRotation(Quat::AngleAxis(pan * s, Vec3::up) * startRot_ * Quat::AngleAxis(tilt * s, Vec3::right));
}

float OpeningCameraMove::Progress(float t, float delay, float duration) {
    if (duration <= 0) return t >= delay ? 1.0f : 0.0f;
    const float u = Mathf::Clamp01((t - delay) / duration);
    // With delay 1 and duration 6, t = 2.5 gives u = 0.25 and a progress of about 0.16.
    return u * u * (3 - 2 * u);
}

void OpeningCameraMove::Register(TypeRegistry& r) {
    r.Type<OpeningCameraMove>("OpeningCameraMove")
        .Field("travel", &OpeningCameraMove::travel)
        .Field("pan", &OpeningCameraMove::pan)
        .Field("tilt", &OpeningCameraMove::tilt)
        .Field("duration", &OpeningCameraMove::duration)
        .Field("delay", &OpeningCameraMove::delay)
        .State("elapsed", &OpeningCameraMove::elapsed);
}
