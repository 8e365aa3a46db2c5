#pragma once
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

/// A robot on the selection screen's turntable: at start it builds a copy of the visible model
/// of the robot's own prefab (its "Model" child, without the controller, body and colliders),
/// dressed in this robot's skin, and turns it slowly.
class RobotPreview : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Prefab robotPrefab;
    /// Name of the material that takes the place of `bodyMaterial` on this robot.
    std::string skin;
    std::string bodyMaterial = "robotBody";
    /// Degrees per second around the vertical axis (real time: the screen turns while paused).
    float turnSpeed = 30;

    void Awake() override;
    void Update() override;

private:
    Ref<GameObject> model_;
};
