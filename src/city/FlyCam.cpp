/*
 * Steers a camera from mouse and keys. Yaw and pitch are kept as plain angles: OnEnable reads them
 * from the transform, and Update changes them and rebuilds the whole rotation, so a turn set
 * elsewhere is overwritten in the next frame. Movement comes last because it follows the new
 * rotation.
 */
#include "city/FlyCam.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

void FlyCam::OnEnable() {
    Vector3 e = transform()->eulerAngles();
    // Makes the angle signed to suit the clamp in Update: 350 becomes -10.
    pitch_ = e.x > 180 ? e.x - 360 : e.x;
    yaw_ = e.y;
    dragging_ = false;
}

void FlyCam::Update() {
    float dt = static_cast<float>(Time::unscaledDeltaTime());
    bool drag = Input::GetMouseButton(0) || Input::GetMouseButton(1);
    Vector2 mouse = Input::mousePosition();
    // Needs the button down two frames running, so a pointer position from before OnEnable cannot
    // swing the view.
    if (drag && dragging_) {
        Vector2 d = mouse - lastMouse_;
        yaw_ += d.x * mouseSensitivity;
        pitch_ += d.y * mouseSensitivity;
    }
    dragging_ = drag;
    lastMouse_ = mouse;
    if (Input::GetKey("Left")) yaw_ -= keyTurnSpeed * dt;
    if (Input::GetKey("Right")) yaw_ += keyTurnSpeed * dt;
    if (Input::GetKey("Up")) pitch_ -= keyTurnSpeed * dt;
    if (Input::GetKey("Down")) pitch_ += keyTurnSpeed * dt;
    pitch_ = Mathf::Clamp(pitch_, -89.0f, 89.0f);
    transform()->SetRotation(Quat::Euler(pitch_, yaw_, 0));

    Vector3 move(0);
    if (Input::GetKey("W")) move.z += 1;
    if (Input::GetKey("S")) move.z -= 1;
    if (Input::GetKey("D")) move.x += 1;
    if (Input::GetKey("A")) move.x -= 1;
    Vector3 world = transform()->rotation() * move;
    // Added after the rotation, so E climbs straight up at any pitch.
    if (Input::GetKey("E") || Input::GetKey("Space")) world.y += 1;
    if (Input::GetKey("Q") || Input::GetKey("Left Ctrl")) world.y -= 1;
    // Opposed keys cancel out, and a zero vector cannot be normalized.
    if (glm::length(world) < 1e-4f) return;
    bool fast = Input::GetKey("Left Shift") || Input::GetKey("Right Shift");
    transform()->SetPosition(transform()->position() + glm::normalize(world) * speed * (fast ? fastFactor : 1.0f) * dt);
}

void FlyCam::Register(TypeRegistry& r) {
    r.Type<FlyCam>("FlyCam")
        .Field("speed", &FlyCam::speed)
        .Field("fastFactor", &FlyCam::fastFactor)
        .Field("mouseSensitivity", &FlyCam::mouseSensitivity)
        .Field("keyTurnSpeed", &FlyCam::keyTurnSpeed);
}
