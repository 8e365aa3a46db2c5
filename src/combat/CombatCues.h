#pragma once
#include "platform/core/Mathf.h"

/// The rules behind what the fight shows the player: where an arrow to something off screen sits
/// on the screen's edge, which way a hit on the robot came from,
/// how long the sight's hit and kill marks stay, and how hard a blast shakes the camera.
namespace CombatCues {

/// A mark on screen for a point of the world.
struct EdgeMark {
    /// Window pixels from the top-left.
    Vector2 position{0, 0};
    /// Degrees clockwise from straight up: the way the arrow points (0 for a mark on screen).
    float angle = 0;
    bool onScreen = false;
};

/// Where the mark for a point seen at `viewport` (0..1 from the bottom-left, z its distance in
/// front of the camera) goes on a screen of `width` x `height` pixels: over the point itself while
/// it is inside the screen less `margin` pixels, otherwise an arrow on that inset edge, on the line
/// from the centre towards the point (mirrored for a point behind the camera, which projects
/// through the centre the wrong way).
EdgeMark PlaceMark(Vector3 viewport, float width, float height, float margin);

/// Degrees clockwise from straight up on the screen from which a shot from `from` reached the
/// robot at `at`, seen by a view looking along `viewForward` (only its heading counts): 0 ahead,
/// 90 from the right, 180 from behind.
float DamageBearing(Vector3 viewForward, Vector3 at, Vector3 from);

/// The sight's marks after hits and kills: a short mark for each frame of fire that strikes, a
/// longer and larger one for a kill, which a later hit does not cut short.
class HitMarks {
public:
    static constexpr double kHitSeconds = 0.18;
    static constexpr double kKillSeconds = 0.7;
    void Hit(double now) { lastHit_ = now; }
    void Kill(double now) { lastKill_ = now; }
    /// 0..1: how strongly the hit mark shows at `now` (fading over its time).
    float HitStrength(double now) const { return Fade(now - lastHit_, kHitSeconds); }
    float KillStrength(double now) const { return Fade(now - lastKill_, kKillSeconds); }

private:
    static float Fade(double since, double span) {
        return since < 0 || since >= span ? 0.0f : static_cast<float>(1.0 - since / span);
    }
    double lastHit_ = -1e9, lastKill_ = -1e9;
};

/// Shake strength for a blast `distance` metres away: `strongest` at the blast, falling linearly
/// to 0 at `reach`.
float BlastShake(float distance, float strongest, float reach);

}  // namespace CombatCues
