#include "missions/OpeningCameraMove.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

void OpeningCameraMove::OnEnable() {
    startPos_ = transform()->position();
    startRot_ = transform()->rotation();
    elapsed = 0;
}

void OpeningCameraMove::LateUpdate() {
    elapsed += Time::deltaTime();
    const float s = Progress(elapsed, delay, duration);
    const Vector3 along = startRot_ * Vec3::right * travel.x + Vec3::up * travel.y + startRot_ * Vec3::forward * travel.z;
    transform()->SetPosition(startPos_ + along * s);
    transform()->SetRotation(Quat::AngleAxis(pan * s, Vec3::up) * startRot_ * Quat::AngleAxis(tilt * s, Vec3::right));
}

float OpeningCameraMove::Progress(float t, float delay, float duration) {
    if (duration <= 0) return t >= delay ? 1.0f : 0.0f;
    const float u = Mathf::Clamp01((t - delay) / duration);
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
