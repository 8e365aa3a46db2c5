/*
 * Places its own transform at an offset from the anchor, mixed from a walking and a flying pose by
 * flyShare. OnEnable jumps straight to the pose that fits the robot's state, LateUpdate eases
 * towards it, and both finish in Place.
 */
#include "robot/CarryPose.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "robot/HeroCtrl.h"

void CarryPose::Blend(const CarryPose& c, float share, Vector3& position, Quaternion& rotation) {
    position = Vec3::Lerp(c.walkPosition, c.flyPosition, share);
    rotation = Quat::Slerp(Quat::Euler(c.walkRotation.x, c.walkRotation.y, c.walkRotation.z),
                           Quat::Euler(c.flyRotation.x, c.flyRotation.y, c.flyRotation.z), share);
}

void CarryPose::OnEnable() {
    const HeroCtrl* r = robot.get();
    flyShare = r && r->baseState == BaseState::Fly ? 1.0f : 0.0f;
    Place();
}

void CarryPose::LateUpdate() {
    const HeroCtrl* r = robot.get();
    const float target = r && r->baseState == BaseState::Fly ? 1.0f : 0.0f;
    // Moves by a share of the remaining gap: at a rate of 4, a 0.02 s frame closes 8 percent. The
    // cap stops a long frame from overshooting the target.
    flyShare += (target - flyShare) * std::min(1.0f, Time::deltaTime() * blendRate);
    Place();
}

void CarryPose::Place() {
    Transform* a = anchor.get();
    // Without an anchor the transform stays as it is.
    if (!a) return;
    Vector3 p;
    Quaternion q;
    Blend(*this, flyShare, p, q);
    transform()->SetPosition(a->TransformPoint(p));
    transform()->SetRotation(a->rotation() * q);
}

void CarryPose::Register(TypeRegistry& r) {
    r.Type<CarryPose>("CarryPose")
        .Field("anchor", &CarryPose::anchor)
        .Field("robot", &CarryPose::robot)
        .Field("walkPosition", &CarryPose::walkPosition)
        .Field("walkRotation", &CarryPose::walkRotation)
        .Field("flyPosition", &CarryPose::flyPosition)
        .Field("flyRotation", &CarryPose::flyRotation)
        .Field("blendRate", &CarryPose::blendRate)
        .State("flyShare", &CarryPose::flyShare);
}
