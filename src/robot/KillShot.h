#pragma once
#include <functional>

#include "platform/core/Mathf.h"

/// Where the camera stands for the last kill of a level: beside the line from the robot to the
/// enemy it brought down, far enough back that both are in the picture, its view to each clear.
namespace KillShot {

/// A chosen camera pose.
struct Pose {
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quat::identity;
    /// The point the camera looks at (between the two).
    Vector3 focus{0, 0, 0};
    bool found = false;
};

/// What the world answers while a shot is chosen.
struct World {
    /// Where a camera sphere can stand on the way from `from` to `wanted` (the lens's sweep).
    std::function<Vector3(const Vector3& from, const Vector3& wanted)> clearPlace;
    /// True when nothing stands between `from` and `to` (the subject itself aside).
    std::function<bool(const Vector3& from, const Vector3& to)> seen;
};

/// The lens the shot is taken with.
struct Lens {
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 16.0f / 9.0f;
    /// Share of the picture's width between the two subjects (0.56: each 22 % from its edge,
    /// clear of the HUD's buttons and of a result panel in the middle).
    float spread = 0.56f;
    /// Nearest the camera comes to the robot.
    float minDistance = 4;
    float maxDistance = 20;
};

/// True when `p` seen from a camera at `eye` turned by `rotation` falls inside the picture, kept
/// `margin` (a share of the half-width and half-height) from its edges.
bool InPicture(const Vector3& eye, const Quaternion& rotation, const Vector3& p, const Lens& lens, float margin);

/// The first pose, in order of preference, from which both `robot` and `enemy` (points at their
/// chests) are in the picture and in view, with the camera standing where it wanted to; a side
/// view a little from above first, then higher, then over the robot's shoulder towards the enemy;
/// an enemy too far to fit beside the robot from `maxDistance` gets the shoulder view first. Of two sides, the one the
/// camera now at `from` films from comes first. None found: `found` false.
Pose Choose(const Vector3& robot, const Vector3& enemy, const Vector3& from, const Lens& lens, const World& world);

}  // namespace KillShot
