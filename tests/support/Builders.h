#pragma once
// The pieces of a test scene that several fixtures build the same way. Links platform_physics.
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

namespace Build {
/// A flat ground 200 m square with its top at y = 0.
inline GameObject* Ground() {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->localPosition = {0, -0.5f, 0};
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    return ground;
}

/// The robot's body on `robot`: the robot's layer (8) and a capsule 2 m tall and 0.5 m in
/// radius standing on the object's origin.
inline CapsuleCollider* RobotBody(GameObject* robot) {
    robot->layer = 8;
    auto* capsule = robot->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    capsule->radius = 0.5f;
    capsule->height = 2;
    return capsule;
}
}  // namespace Build
