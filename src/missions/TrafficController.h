#pragma once
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Object.h"
#include "platform/path/PathFollower.h"

/// A trigger in front of a traffic car: the car waits while the robot or an enemy stands in
/// its way, wheels still, and drives on when they leave.
class TrafficController : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The car's waypoint path follower.
    Ref<PathFollower> car;
    /// The car's wheel animation players.
    std::vector<Ref<Animation>> wheelAnims;

    void OnTriggerEnter(Collider& other) override;
    /// Every physics step while a collider stays inside: holds the car again, so that one of
    /// two blockers leaving does not release it for long.
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    static bool Blocks(const Collider& other);
    void Hold();
    void Release();
};
