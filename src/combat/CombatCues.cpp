/*
 * Turns world facts into numbers for the fight's on-screen cues: arrow placement, hit direction
 * and camera shake. The functions keep no state, so results depend on the arguments alone.
 */
#include "combat/CombatCues.h"

#include <algorithm>
#include <cmath>

namespace CombatCues {

EdgeMark PlaceMark(Vector3 viewport, float width, float height, float margin) {
    EdgeMark m;
    Vector2 p{viewport.x * width, (1 - viewport.y) * height};
    const float left = margin, right = width - margin, top = margin, bottom = height - margin;
    if (viewport.z > 0 && p.x >= left && p.x <= right && p.y >= top && p.y <= bottom) {
        m.position = p;
        m.onScreen = true;
        return m;
    }
    Vector2 centre{width * 0.5f, height * 0.5f};
    Vector2 d = p - centre;
    if (viewport.z <= 0) d = -d;
    // Straight behind: the arrow points down, the way the player turns round.
    if (glm::length(d) < 1e-3f) d = {0, 1};
    // The floor of 1 keeps both extents positive when the margin swallows the screen.
    float halfW = std::max(right - centre.x, 1.0f), halfH = std::max(bottom - centre.y, 1.0f);
    // The smaller ratio meets the nearer edge. At 1920 x 1080 with margin 40, d = (1920, 0) gives
    // 920 / 1920, so the mark lands at x = 1880.
    float t = std::min(std::abs(d.x) > 1e-6f ? halfW / std::abs(d.x) : INFINITY,
                       std::abs(d.y) > 1e-6f ? halfH / std::abs(d.y) : INFINITY);
    m.position = centre + d * t;
    m.angle = glm::degrees(std::atan2(d.x, -d.y));
    return m;
}

float DamageBearing(Vector3 viewForward, Vector3 at, Vector3 from) {
    Vector3 d = from - at;
    float heading = glm::degrees(std::atan2(viewForward.x, viewForward.z));
    float bearing = glm::degrees(std::atan2(d.x, d.z));
    // fmod keeps the sign: heading 90 and bearing 0 give -90, returned as 270.
    float a = std::fmod(bearing - heading, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

float BlastShake(float distance, float strongest, float reach) {
    if (reach <= 0 || distance >= reach) return 0;
    return strongest * (1 - std::max(distance, 0.0f) / reach);
}

}  // namespace CombatCues
