#include <gtest/gtest.h>

#include "platform/render/EffectGeometry.h"

namespace {
// The two triangles of quad i: corners a b c, a c d.
struct Quad {
    SpriteVertex a, b, c, d;
};
Quad QuadAt(const std::vector<SpriteVertex>& v, size_t i) {
    const SpriteVertex* q = &v[i * 6];
    EXPECT_EQ(q[3].pos, q[0].pos);
    EXPECT_EQ(q[4].pos, q[2].pos);
    return {q[0], q[1], q[2], q[5]};
}
void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}
// The face's normal points at the eye or away from it, never across: the quad shows its face.
void ExpectFacing(const Quad& q, const Vector3& eye) {
    Vector3 n = Vec3::Normalized(glm::cross(q.b.pos - q.a.pos, q.d.pos - q.a.pos));
    Vector3 centre = (q.a.pos + q.b.pos + q.c.pos + q.d.pos) * 0.25f;
    Vector3 toEye = Vec3::Normalized(eye - centre);
    EXPECT_GT(std::fabs(glm::dot(n, toEye)), 0.05f);
    // Across the quad's first side and the eye's line are at right angles.
    EXPECT_NEAR(glm::dot(Vec3::Normalized(q.b.pos - q.a.pos), toEye), 0.0f, 1e-4f);
}
}

TEST(EffectGeometry, BillboardIsASquareOfItsSizeInTheCameraPlane) {
    std::vector<SpriteVertex> v;
    Color red{1, 0, 0, 1};
    EffectGeometry::AddBillboard(v, {1, 2, 3}, Vec3::right, Vec3::up, 2.0f, red);
    ASSERT_EQ(v.size(), 6u);
    Quad q = QuadAt(v, 0);
    ExpectNear(q.a.pos, {0, 1, 3});
    ExpectNear(q.b.pos, {2, 1, 3});
    ExpectNear(q.c.pos, {2, 3, 3});
    ExpectNear(q.d.pos, {0, 3, 3});
    EXPECT_EQ(q.a.uv, Vector2(0, 0));
    EXPECT_EQ(q.c.uv, Vector2(1, 1));
    for (const auto& s : v) EXPECT_EQ(s.color, red);
}

TEST(EffectGeometry, TrailRunsThroughItsPointsWithWidthAndColourByAge) {
    // Along x, seen from above: the ribbon lies flat in x-z.
    std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    std::vector<float> ages{1.0f, 0.5f, 0.0f};
    EffectGeometry::TrailLook look{0.2f, 1.0f, Color{1, 1, 1, 1}, Color{0, 0, 0, 0}};
    std::vector<SpriteVertex> v;
    EffectGeometry::AddTrail(v, points, ages, look, {1, 10, 0});
    ASSERT_EQ(v.size(), 12u);
    struct Case {
        size_t quad;
        float width0, width1, v0, v1;
        float alpha0;
    };
    // Oldest (age 1) first: the end width; the newest point the start width.
    for (const Case& c : {Case{0, 1.0f, 0.6f, 0.0f, 0.5f, 0.0f}, Case{1, 0.6f, 0.2f, 0.5f, 1.0f, 0.5f}}) {
        SCOPED_TRACE(c.quad);
        Quad q = QuadAt(v, c.quad);
        EXPECT_NEAR(Vec3::Distance(q.a.pos, q.b.pos), c.width0, 1e-4f);
        EXPECT_NEAR(Vec3::Distance(q.c.pos, q.d.pos), c.width1, 1e-4f);
        EXPECT_NEAR(q.a.uv.y, c.v0, 1e-6f);
        EXPECT_NEAR(q.c.uv.y, c.v1, 1e-6f);
        EXPECT_NEAR(q.a.color.a, c.alpha0, 1e-5f);
        EXPECT_NEAR(q.a.pos.y, 0.0f, 1e-5f);
        ExpectNear((q.a.pos + q.b.pos) * 0.5f, points[c.quad]);
    }
}

TEST(EffectGeometry, TrailAgesOutsideZeroToOneAreClamped) {
    std::vector<SpriteVertex> v;
    EffectGeometry::AddTrail(v, {{0, 0, 0}, {0, 0, 1}}, {3.0f, -2.0f}, {0.5f, 0.1f, {}, {}}, {5, 0, 0.5f});
    ASSERT_EQ(v.size(), 6u);
    Quad q = QuadAt(v, 0);
    EXPECT_NEAR(Vec3::Distance(q.a.pos, q.b.pos), 0.1f, 1e-5f);
    EXPECT_NEAR(Vec3::Distance(q.c.pos, q.d.pos), 0.5f, 1e-5f);
}

TEST(EffectGeometry, NoGeometryFromTooLittle) {
    std::vector<SpriteVertex> v;
    EffectGeometry::AddTrail(v, {{0, 0, 0}}, {0.0f}, {}, {0, 5, 0});
    EffectGeometry::AddTrail(v, {}, {}, {}, {0, 5, 0});
    // Fewer ages than points: nothing rather than reading past them.
    EffectGeometry::AddTrail(v, {{0, 0, 0}, {1, 0, 0}}, {0.0f}, {}, {0, 5, 0});
    // A tracer whose ends meet, and one seen straight along its line.
    EffectGeometry::AddTracer(v, {1, 1, 1}, {1, 1, 1}, 0.1f, {}, {}, {0, 5, 0});
    EffectGeometry::AddTracer(v, {0, 0, 0}, {0, 0, 10}, 0.1f, {}, {}, {0, 0, -5});
    EXPECT_TRUE(v.empty());
}

TEST(EffectGeometry, TracerIsAStreakFromMuzzleToHitFacingTheEye) {
    struct Case {
        const char* name;
        Vector3 from, to, eye;
        float width;
    };
    for (const Case& c : {Case{"level, seen from the side", {0, 1, 0}, {0, 1, 30}, {5, 1, 15}, 0.1f},
                          Case{"level, seen from above", {0, 1, 0}, {20, 1, 0}, {10, 40, 0}, 0.25f},
                          Case{"climbing, seen from behind", {0, 1, 0}, {3, 9, 40}, {-1, 3, -6}, 0.05f}}) {
        SCOPED_TRACE(c.name);
        std::vector<SpriteVertex> v;
        Color muzzle{1, 1, 0.6f, 1}, hit{1, 0.5f, 0, 0};
        EffectGeometry::AddTracer(v, c.from, c.to, c.width, muzzle, hit, c.eye);
        ASSERT_EQ(v.size(), 6u);
        Quad q = QuadAt(v, 0);
        ExpectNear((q.a.pos + q.b.pos) * 0.5f, c.from);
        ExpectNear((q.c.pos + q.d.pos) * 0.5f, c.to);
        EXPECT_NEAR(Vec3::Distance(q.a.pos, q.b.pos), c.width, 1e-4f);
        EXPECT_NEAR(Vec3::Distance(q.c.pos, q.d.pos), c.width, 1e-4f);
        // Across, not along: the streak keeps its length.
        EXPECT_NEAR(glm::dot(q.b.pos - q.a.pos, c.to - c.from), 0.0f, 1e-3f);
        ExpectFacing(q, c.eye);
        EXPECT_EQ(q.a.color, muzzle);
        EXPECT_EQ(q.c.color, hit);
        EXPECT_EQ(q.a.uv.y, 0.0f);
        EXPECT_EQ(q.c.uv.y, 1.0f);
    }
}

TEST(EffectGeometry, AFarTracerKeepsItsWidthOnScreen) {
    // Seen from behind, a streak runs away from the eye: its far end widens with the distance,
    // so that it covers about as much of the picture as its near end.
    const Vector3 eye{0, 2, -6}, from{0.5f, 1.5f, 1}, to{0.5f, 2, 60};
    std::vector<SpriteVertex> v;
    EffectGeometry::AddTracer(v, from, to, 0.1f, {}, {}, eye, 0.004f);
    ASSERT_EQ(v.size(), 6u);
    Quad q = QuadAt(v, 0);
    EXPECT_NEAR(Vec3::Distance(q.a.pos, q.b.pos), 0.1f, 1e-4f) << "near the eye the width itself";
    EXPECT_NEAR(Vec3::Distance(q.c.pos, q.d.pos), 0.004f * Vec3::Distance(eye, to), 1e-3f);
    ExpectNear((q.c.pos + q.d.pos) * 0.5f, to);
    EXPECT_NEAR(glm::dot(q.d.pos - q.c.pos, to - from), 0.0f, 1e-3f);
}
