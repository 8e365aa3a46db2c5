/*
 * Adds the clamped axis times speed and frame time to angleH, then replaces the object's whole
 * rotation with that angle, negated.
 */
#include "robot/screenRotation.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"

void screenRotation::Awake() { cam = transform(); }

void screenRotation::LateUpdate() {
    const float a = Mathf::Clamp(Input::GetAxis("Horizontal_Touch"), -1.0f, 1.0f);
    horizontalMovementValue = a;
    angleH += a * horizontalAimingSpeed * Time::deltaTime();
    if (Transform* t = cam.get()) t->SetRotation(Quat::AngleAxis(-angleH, Vec3::up));
}
