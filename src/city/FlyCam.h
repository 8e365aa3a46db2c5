#pragma once
#include "platform/core/Object.h"

/// A free-flying debug camera (--fly-cam): W/A/S/D move, E or Space up, Q or Left Ctrl down,
/// Shift faster; drag with a mouse button or use the arrow keys to look around. Runs on unscaled
/// time, so it also moves while the game is paused.
class FlyCam : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Metres per second.
    float speed = 25;
    /// Speed factor while Shift is held.
    float fastFactor = 4;
    /// Degrees per pixel of mouse drag.
    float mouseSensitivity = 0.25f;
    /// Degrees per second with the arrow keys.
    float keyTurnSpeed = 90;

    void OnEnable() override;
    void Update() override;

private:
    float yaw_ = 0, pitch_ = 0;
    Vector2 lastMouse_{0, 0};
    bool dragging_ = false;
};
