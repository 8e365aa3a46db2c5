#pragma once
#include "platform/core/Object.h"

/// Turns its own object about the vertical axis by the accumulated horizontal touch axis.
class screenRotation : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<Transform> player;
    Vector3 pivotOffset{0, 1, 0};
    Vector3 camOffset{0, 0.4f, -2};
    float horizontalAimingSpeed = 40;
    float verticalAimingSpeed = 40;
    float maxVerticalAngle = 30;
    float minVerticalAngle = -60;
    float mouseSensitivity = 0.3f;
    float fieldOfView = 60;
    float angleH = 0;
    float horizontalMovementValue = 0;
    Ref<Transform> cam;

    void Awake() override;
    /// Every frame after movement: applies the turn.
    void LateUpdate() override;
};
