#include "platform/render/EffectGeometry.h"

#include <algorithm>
#include <cmath>

namespace EffectGeometry {
namespace {
// Two triangles over the quad a-b-c-d, in the order its corners go round.
void AddQuad(std::vector<SpriteVertex>& out, const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
             const SpriteVertex& d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}
}

void AddBillboard(std::vector<SpriteVertex>& out, const Vector3& c, const Vector3& right, const Vector3& up, float size,
                  const Color& col) {
    Vector3 r = right * (size * 0.5f), u = up * (size * 0.5f);
    AddQuad(out, {c - r - u, {0, 0}, col}, {c + r - u, {1, 0}, col}, {c + r + u, {1, 1}, col},
            {c - r + u, {0, 1}, col});
}

void AddDisc(std::vector<SpriteVertex>& out, const Vector3& c, const Vector3& right, const Vector3& up, float size,
             float reach, const Color& col) {
    if (reach >= 1) {
        AddBillboard(out, c, right, up, size, col);
        return;
    }
    // An octagon whose sides touch the disc: its corners lie at reach / cos(22.5 deg) on the
    // diagonals between the square's axes, still inside the square for any reach below 1.
    constexpr float kTan = 0.41421356f;
    const float h = size * 0.5f;
    SpriteVertex ring[8];
    for (int i = 0; i < 8; ++i) {
        // Corners at 22.5 + 45 i degrees: (reach, reach tan 22.5) turned by quarter turns and mirrored.
        static constexpr float kX[8] = {1, kTan, -kTan, -1, -1, -kTan, kTan, 1};
        static constexpr float kY[8] = {kTan, 1, 1, kTan, -kTan, -1, -1, -kTan};
        float x = kX[i] * reach, y = kY[i] * reach;
        ring[i] = {c + right * (x * h) + up * (y * h), {0.5f + 0.5f * x, 0.5f + 0.5f * y}, col};
    }
    // A fan from the first corner.
    for (int i = 1; i + 1 < 8; ++i) out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
}

float SeenReach(const uint8_t* rgba, int width, int height, uint8_t seenAlpha) {
    if (width <= 0 || height <= 0) return 0;
    float best = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] < seenAlpha) continue;
            float dx = (x + 0.5f) / width * 2 - 1, dy = (y + 0.5f) / height * 2 - 1;
            best = std::max(best, dx * dx + dy * dy);
        }
    if (best < 0) return 0;
    // Filtering reaches half a texel further each way.
    return std::sqrt(best) + std::sqrt(1.0f / (width * width) + 1.0f / (height * height));
}

void AddTrail(std::vector<SpriteVertex>& out, const std::vector<Vector3>& pos, const std::vector<float>& age,
              const TrailLook& look, const Vector3& eye) {
    if (pos.size() < 2 || age.size() < pos.size()) return;
    // Each point's half-width turned across the line through its neighbours, facing the eye.
    auto side = [&](size_t k) {
        Vector3 along = pos[std::min(k + 1, pos.size() - 1)] - pos[k > 0 ? k - 1 : 0];
        Vector3 s = Vec3::Normalized(glm::cross(along, eye - pos[k]));
        float t = Mathf::Clamp01(age[k]);
        return s * (Mathf::Lerp(look.startWidth, look.endWidth, t) * 0.5f);
    };
    auto colour = [&](size_t k) { return Color::Lerp(look.startColor, look.endColor, Mathf::Clamp01(age[k])); };
    for (size_t i = 0; i + 1 < pos.size(); ++i) {
        Vector3 s0 = side(i), s1 = side(i + 1);
        Color c0 = colour(i), c1 = colour(i + 1);
        float v0 = static_cast<float>(i) / (pos.size() - 1), v1 = static_cast<float>(i + 1) / (pos.size() - 1);
        AddQuad(out, {pos[i] - s0, {0, v0}, c0}, {pos[i] + s0, {1, v0}, c0}, {pos[i + 1] + s1, {1, v1}, c1},
                {pos[i + 1] - s1, {0, v1}, c1});
    }
}

void AddTracer(std::vector<SpriteVertex>& out, const Vector3& from, const Vector3& to, float width,
               const Color& muzzleColour, const Color& hitColour, const Vector3& eye, float widthPerMetre) {
    Vector3 along = to - from;
    if (Vec3::SqrMagnitude(along) < 1e-10f) return;
    // Across the streak and across the line of sight to its middle: the quad shows its face.
    Vector3 s = Vec3::Normalized(glm::cross(along, eye - (from + to) * 0.5f));
    if (Vec3::SqrMagnitude(s) == 0) return;
    auto half = [&](const Vector3& p) { return std::max(width, widthPerMetre * Vec3::Distance(eye, p)) * 0.5f; };
    const Vector3 s0 = s * half(from), s1 = s * half(to);
    AddQuad(out, {from - s0, {0, 0}, muzzleColour}, {from + s0, {1, 0}, muzzleColour}, {to + s1, {1, 1}, hitColour},
            {to - s1, {0, 1}, hitColour});
}
}
