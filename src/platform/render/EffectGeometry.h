#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Mathf.h"

/// A vertex of a particle, trail or tracer: a world position already facing the camera.
struct SpriteVertex {
    Vector3 pos;
    Vector2 uv;
    Color color;
};

/// The camera-facing triangles of the world's effects, built on the CPU (two triangles a quad,
/// appended to `out`), so that what they look like is known without a GL context.
namespace EffectGeometry {
/// A square of side `size` around `centre` in the plane of the camera's `right` and `up`.
void AddBillboard(std::vector<SpriteVertex>& out, const Vector3& centre, const Vector3& right, const Vector3& up,
                  float size, const Color& colour);

/// The same square as AddBillboard, uv for uv, drawn as the octagon around the disc of radius
/// `reach` (a share of the half side, at most 1) outside which its texture is clear: six triangles
/// that leave out the corners' empty pixels. Nothing is left out at a reach of 1 or more.
void AddDisc(std::vector<SpriteVertex>& out, const Vector3& centre, const Vector3& right, const Vector3& up, float size,
             float reach, const Color& colour);

/// How far from the centre of an RGBA image (as a share of its half side, corner to corner is
/// about 1.41) a texel is still seen: alpha at or above `seenAlpha`, with half a texel's diagonal
/// to spare for filtering. 0 for an image that is clear throughout.
float SeenReach(const uint8_t* rgba, int width, int height, uint8_t seenAlpha);

/// What a trail looks like along its length: width and colour at its newest point (age 0) and
/// its oldest (age 1).
struct TrailLook {
    float startWidth = 1, endWidth = 0;
    Color startColor{}, endColor{};
};
/// A ribbon through `points` (oldest first), turned at each point to face `eye`, with `ages`
/// (0 newest .. 1 oldest, one per point, clamped) choosing width and colour; v runs 0..1 along it.
/// Nothing for fewer than two points.
void AddTrail(std::vector<SpriteVertex>& out, const std::vector<Vector3>& points, const std::vector<float>& ages,
              const TrailLook& look, const Vector3& eye);

/// A streak from `from` (the muzzle) to `to` (the hit point), `width` across and turned about its
/// own line to face `eye`; u runs across, v from 0 at the muzzle to 1 at the hit. Nothing when the
/// ends meet or the eye is on its line. With `widthPerMetre`, an end farther from the eye than
/// width / widthPerMetre is that much wider, so that a far streak keeps its width on screen.
void AddTracer(std::vector<SpriteVertex>& out, const Vector3& from, const Vector3& to, float width,
               const Color& muzzleColour, const Color& hitColour, const Vector3& eye, float widthPerMetre = 0);
}
