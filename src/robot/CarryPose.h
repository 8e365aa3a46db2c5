#pragma once
#include "platform/core/Object.h"

class HeroCtrl;

/// Holds the carried person where the chase camera behind the robot sees them: lying over the
/// robot's shoulder while it walks and across its back in flight, gliding between the two. It
/// sits on the carried person and places them after the animation has posed the robot.
class CarryPose : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The robot part the poses are given in (its torso).
    Ref<Transform> anchor;
    Ref<HeroCtrl> robot;
    Vector3 walkPosition{0.55f, 1.15f, 0};
    Vector3 walkRotation{0, -90, 0};
    Vector3 flyPosition{0.45f, 1.05f, -0.2f};
    Vector3 flyRotation{0, -90, 15};
    /// How fast the pose follows the robot between walking and flight, per second.
    float blendRate = 4;
    /// 0 walking pose, 1 flying pose.
    float flyShare = 0;

    /// The pose in the anchor's space for a share of the flying pose.
    static void Blend(const CarryPose& c, float share, Vector3& position, Quaternion& rotation);

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Place();
};
