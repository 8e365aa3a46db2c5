/*
 * Turns the touch axis into a heading: Awake keeps the object's transform, and LateUpdate adds to
 * the running sum angleH and rebuilds the rotation from it.
 */
#include "robot/screenRotation.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

void screenRotation::Awake() { cam = transform(); }

void screenRotation::LateUpdate() {
    const float a = Mathf::Clamp(Input::GetAxis("Horizontal_Touch"), -1.0f, 1.0f);
    horizontalMovementValue = a;
    // Scaling by frame time makes the turn independent of frame rate: at speed 40, a full axis
    // held for half a second adds 20.
    angleH += a * horizontalAimingSpeed * Time::deltaTime();
    // The rotation is replaced, not added to, so a tilt or heading set elsewhere is lost here.
    if (Transform* t = cam.get()) t->SetRotation(Quat::AngleAxis(-angleH, Vec3::up));
}

void screenRotation::Register(TypeRegistry& r) {
    r.Type<screenRotation>("screenRotation")
        .Field("player", &screenRotation::player)
        .Field("pivotOffset", &screenRotation::pivotOffset)
        .Field("camOffset", &screenRotation::camOffset)
        .Field("horizontalAimingSpeed", &screenRotation::horizontalAimingSpeed)
        .Field("verticalAimingSpeed", &screenRotation::verticalAimingSpeed)
        .Field("maxVerticalAngle", &screenRotation::maxVerticalAngle)
        .Field("minVerticalAngle", &screenRotation::minVerticalAngle)
        .Field("mouseSensitivity", &screenRotation::mouseSensitivity)
        .Field("fieldOfView", &screenRotation::fieldOfView)
        .State("angleH", &screenRotation::angleH)
        .State("horizontalMovementValue", &screenRotation::horizontalMovementValue)
        .State("cam", &screenRotation::cam);
}
