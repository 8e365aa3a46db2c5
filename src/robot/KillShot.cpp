#include "robot/KillShot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KillShot {

bool InPicture(const Vector3& eye, const Quaternion& rotation, const Vector3& p, const Lens& lens, float margin) {
    const Vector3 local = Quat::Inverse(rotation) * (p - eye);
    if (local.z <= 0.1f) return false;
    const float halfY = std::tan(lens.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float halfX = halfY * lens.aspect;
    const float keep = 1 - margin;
    return std::fabs(local.x / local.z) <= halfX * keep && std::fabs(local.y / local.z) <= halfY * keep;
}

Pose Choose(const Vector3& robot, const Vector3& enemy, const Vector3& from, const Lens& lens, const World& world) {
    const Vector3 focus = (robot + enemy) * 0.5f;
    Vector3 flat{enemy.x - robot.x, 0, enemy.z - robot.z};
    const float apart = Vec3::Magnitude(flat);
    // On top of each other (a body fallen at the robot's feet): any heading will do.
    const Vector3 dir = apart > 0.3f ? flat / apart : Vector3{0, 0, 1};
    Vector3 side{dir.z, 0, -dir.x};
    // The side the camera already films from first: the cut then keeps left and right.
    if (glm::dot(side, from - focus) < 0) side = -side;

    const float halfX = std::atan(std::tan(lens.fieldOfView * 0.5f * Mathf::Deg2Rad) * lens.aspect);
    const float fits = apart * 0.5f / (lens.spread * std::tan(halfX));
    const float back = Mathf::Clamp(fits, lens.minDistance, lens.maxDistance);

    struct Candidate {
        Vector3 position, lookAt;
    };
    std::vector<Candidate> beside, behind;
    for (float elevation : {15.0f, 30.0f})
        for (float s : {1.0f, -1.0f}) {
            const float e = elevation * Mathf::Deg2Rad;
            beside.push_back({focus + (side * (s * std::cos(e)) + Vec3::up * std::sin(e)) * back, focus});
        }
    // Behind the robot, looking past it at the enemy: for one too far away, or no room beside.
    for (float share : {0.6f, 0.3f})
        for (float s : {1.0f, -1.0f})
            behind.push_back({robot - dir * lens.minDistance * 1.5f + Vec3::up * 2.5f + side * (s * 2.0f),
                              robot + (enemy - robot) * share});
    std::vector<Candidate> candidates = fits > lens.maxDistance ? behind : beside;
    const std::vector<Candidate>& rest = fits > lens.maxDistance ? beside : behind;
    candidates.insert(candidates.end(), rest.begin(), rest.end());

    for (const Candidate& c : candidates) {
        const Vector3 place = world.clearPlace(focus, c.position);
        // Pulled in by a wall: that is not the picture this pose was chosen for.
        if (Vec3::Distance(place, c.position) > 0.3f) continue;
        if (Vec3::Distance(place, robot) < lens.minDistance * 0.9f) continue;
        const Vector3 look = c.lookAt - place;
        if (Vec3::SqrMagnitude(look) < 1e-4f) continue;
        const Quaternion rotation = Quat::LookRotation(Vec3::Normalized(look));
        if (!InPicture(place, rotation, robot, lens, 0.1f) || !InPicture(place, rotation, enemy, lens, 0.1f)) continue;
        if (!world.seen(place, robot) || !world.seen(place, enemy)) continue;
        return {place, rotation, c.lookAt, true};
    }
    return {};
}

}  // namespace KillShot
