/*
 * Checks the vertex lists built for billboards, trails, tracers and particle discs, and the
 * measurement of how far out a texture is visible. The builders append triangles to a caller's
 * vector, which the tests take apart again, either as quads of six vertices or by asking whether a
 * point is covered. The expected corners, widths and colours are worked out by hand from the
 * inputs. The last test joins the pieces: the reach measured on the built-in particle texture
 * sizes a disc, which must then cover the visible texels.
 */
#include <gtest/gtest.h>

#include "platform/render/EffectGeometry.h"
#include "platform/render/Texture.h"

namespace {
// The two triangles of quad i: corners a b c, a c d.
struct Quad {
    // Corners in order around the quad: a and b form its first side, c and d the opposite one,
    // with d next to a.
    SpriteVertex a, b, c, d;
};
// Quad i starts at vertex i * 6, and vertices 3 and 4 repeat a and c, so d is the sixth. Callers
// assert the vector's size first, because nothing here checks that the quad exists.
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
    // Either sign will do, so the winding is left open. A quad seen edge-on would give about 0.
    EXPECT_GT(std::fabs(glm::dot(n, toEye)), 0.05f);
    // Across the quad's first side and the eye's line are at right angles.
    EXPECT_NEAR(glm::dot(Vec3::Normalized(q.b.pos - q.a.pos), toEye), 0.0f, 1e-4f);
}
}

TEST(EffectGeometry, BillboardIsASquareOfItsSizeInTheCameraPlane) {
    std::vector<SpriteVertex> v;
    Color red{1, 0, 0, 1};
    // Size 2 means 1 to each side of the centre (1, 2, 3), so corner a is the centre minus right
    // and minus up: (0, 1, 3).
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
    // Width and colour at the newest point come first, then those at the oldest. At age 0.5 the
    // width is 0.2 + 0.8 * 0.5 = 0.6 and the alpha is 0.5.
    EffectGeometry::TrailLook look{0.2f, 1.0f, Color{1, 1, 1, 1}, Color{0, 0, 0, 0}};
    std::vector<SpriteVertex> v;
    EffectGeometry::AddTrail(v, points, ages, look, {1, 10, 0});
    ASSERT_EQ(v.size(), 12u);
    struct Case {
        // Three points make two quads that share the middle point. v0 and v1 are texture positions
        // along the trail, 0 at the oldest point and 1 at the newest.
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
        // The ribbon must widen equally to both sides, so the middle of its leading edge is the
        // trail point itself.
        ExpectNear((q.a.pos + q.b.pos) * 0.5f, points[c.quad]);
    }
}

TEST(EffectGeometry, TrailAgesOutsideZeroToOneAreClamped) {
    std::vector<SpriteVertex> v;
    // Age 3 counts as 1 and gets the end width 0.1, while -2 counts as 0 and gets the start width
    // 0.5. Unclamped, the widths would run on past both, to -0.7 at the first point.
    EffectGeometry::AddTrail(v, {{0, 0, 0}, {0, 0, 1}}, {3.0f, -2.0f}, {0.5f, 0.1f, {}, {}}, {5, 0, 0.5f});
    ASSERT_EQ(v.size(), 6u);
    Quad q = QuadAt(v, 0);
    EXPECT_NEAR(Vec3::Distance(q.a.pos, q.b.pos), 0.1f, 1e-5f);
    EXPECT_NEAR(Vec3::Distance(q.c.pos, q.d.pos), 0.5f, 1e-5f);
}

// All the calls append to the same vector, so one check at the end covers them all.
TEST(EffectGeometry, NoGeometryFromTooLittle) {
    std::vector<SpriteVertex> v;
    EffectGeometry::AddTrail(v, {{0, 0, 0}}, {0.0f}, {}, {0, 5, 0});
    EffectGeometry::AddTrail(v, {}, {}, {}, {0, 5, 0});
    // Fewer ages than points: nothing rather than reading past them.
    EffectGeometry::AddTrail(v, {{0, 0, 0}, {1, 0, 0}}, {0.0f}, {}, {0, 5, 0});
    // A tracer whose ends meet, and one seen straight along its line.
    EffectGeometry::AddTracer(v, {1, 1, 1}, {1, 1, 1}, 0.1f, {}, {}, {0, 5, 0});
    // The eye is on the tracer's own line, so the cross product of the line and the view direction
    // is zero and gives no direction to widen in.
    EffectGeometry::AddTracer(v, {0, 0, 0}, {0, 0, 10}, 0.1f, {}, {}, {0, 0, -5});
    EXPECT_TRUE(v.empty());
}

TEST(EffectGeometry, TracerIsAStreakFromMuzzleToHitFacingTheEye) {
    struct Case {
        const char* name;
        Vector3 from, to, eye;
        float width;
    };
    // The three views differ in the axis the streak must widen along, so a fixed sideways
    // direction could not pass them all.
    for (const Case& c : {Case{"level, seen from the side", {0, 1, 0}, {0, 1, 30}, {5, 1, 15}, 0.1f},
                          Case{"level, seen from above", {0, 1, 0}, {20, 1, 0}, {10, 40, 0}, 0.25f},
                          Case{"climbing, seen from behind", {0, 1, 0}, {3, 9, 40}, {-1, 3, -6}, 0.05f}}) {
        SCOPED_TRACE(c.name);
        std::vector<SpriteVertex> v;
        // The colours differ in alpha too, so swapping the two ends would show.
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
    // The last argument is the least width per unit of distance from the eye. The near end is
    // about 7 away, which asks for only 0.028, so the given 0.1 holds. The far end is about 66
    // away and widens to about 0.264.
    EffectGeometry::AddTracer(v, from, to, 0.1f, {}, {}, eye, 0.004f);
    ASSERT_EQ(v.size(), 6u);
    Quad q = QuadAt(v, 0);
    EXPECT_NEAR(Vec3::Distance(q.a.pos, q.b.pos), 0.1f, 1e-4f) << "near the eye the width itself";
    EXPECT_NEAR(Vec3::Distance(q.c.pos, q.d.pos), 0.004f * Vec3::Distance(eye, to), 1e-3f);
    ExpectNear((q.c.pos + q.d.pos) * 0.5f, to);
    EXPECT_NEAR(glm::dot(q.d.pos - q.c.pos, to - from), 0.0f, 1e-3f);
}

namespace {
// Whether p lies in one of the triangles of v (all in the plane z = const), edges included.
bool Covered(const std::vector<SpriteVertex>& v, Vector2 p) {
    // Twice the signed area of a, b, c: positive when they turn counter-clockwise, zero when they
    // lie on a line.
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector2 a{v[i].pos.x, v[i].pos.y}, b{v[i + 1].pos.x, v[i + 1].pos.y}, c{v[i + 2].pos.x, v[i + 2].pos.y};
        float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        // A point is outside only when it lies left of one side and right of another, which works
        // for either winding. Values within 1e-5 of zero count as neither, so points on an edge
        // are covered.
        bool neg = d1 < -1e-5f || d2 < -1e-5f || d3<-1e-5f, pos = d1> 1e-5f || d2 > 1e-5f || d3 > 1e-5f;
        if (!(neg && pos)) return true;
    }
    return false;
}
}

TEST(EffectGeometry, DiscCoversItsReachInsideTheSquareWithTheSquaresUV) {
    // Centred at (1, 2, 3), 4 across: the square runs 2 each way; the disc of reach 0.8 is 1.6 across.
    const Vector3 centre{1, 2, 3};
    const Color tint{0.5f, 0.5f, 1, 0.7f};
    std::vector<SpriteVertex> v;
    EffectGeometry::AddDisc(v, centre, Vec3::right, Vec3::up, 4.0f, 0.8f, tint);
    // Eight corners cut into triangles from one of them make 8 - 2 = 6 triangles, hence 18
    // vertices.
    ASSERT_EQ(v.size(), 18u) << "an octagon in six triangles";
    for (const SpriteVertex& s : v) {
        Vector3 off = s.pos - centre;
        EXPECT_NEAR(off.z, 0.0f, 1e-6f);
        EXPECT_LE(std::fabs(off.x), 2.0f + 1e-5f);
        EXPECT_LE(std::fabs(off.y), 2.0f + 1e-5f);
        // The texture lies as on the square: (0, 0) at its left-bottom corner, (1, 1) at its right-top.
        EXPECT_NEAR(s.uv.x, 0.5f + off.x / 4.0f, 1e-5f);
        EXPECT_NEAR(s.uv.y, 0.5f + off.y / 4.0f, 1e-5f);
        EXPECT_EQ(s.color, tint);
    }
    // The disc must lie wholly inside the octagon. A regular octagon around a circle of radius 1.6
    // has its corners at 1.6 / cos(22.5 degrees), about 1.73, so the outer ring at 1.95 is clear
    // of it in all directions.
    for (int i = 0; i < 64; ++i) {
        float a = i * 2 * Mathf::PI / 64;
        SCOPED_TRACE(i);
        EXPECT_TRUE(Covered(v, {1 + 1.6f * std::cos(a), 2 + 1.6f * std::sin(a)})) << "on the disc's rim";
        EXPECT_FALSE(Covered(v, {1 + 1.95f * std::cos(a), 2 + 1.95f * std::sin(a)})) << "near the square's edge";
    }
    EXPECT_FALSE(Covered(v, {2.9f, 3.9f})) << "the square's corner";
}

// At a reach of 1 the disc touches the square's sides, and beyond that it would stick out, so
// cutting the corners could lose visible texels. The result must then match the billboard vertex
// for vertex.
TEST(EffectGeometry, DiscReachingTheSquaresEdgeIsTheSquare) {
    for (float reach : {1.0f, 1.4f}) {
        std::vector<SpriteVertex> disc, square;
        EffectGeometry::AddDisc(disc, {1, 2, 3}, Vec3::right, Vec3::up, 2.0f, reach, {});
        EffectGeometry::AddBillboard(square, {1, 2, 3}, Vec3::right, Vec3::up, 2.0f, {});
        ASSERT_EQ(disc.size(), square.size());
        for (size_t i = 0; i < disc.size(); ++i) {
            EXPECT_EQ(disc[i].pos, square[i].pos);
            EXPECT_EQ(disc[i].uv, square[i].uv);
        }
    }
}

TEST(EffectGeometry, SeenReachIsHowFarOutTheImageShows) {
    // 4 x 4 texels; one half-texel's diagonal (sqrt(2) / 4) is added for filtering.
    auto image = [](std::initializer_list<std::pair<int, int>> seen) {
        std::vector<uint8_t> px(4 * 4 * 4, 255);
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 2;
        for (auto [x, y] : seen) px[(static_cast<size_t>(y) * 4 + x) * 4 + 3] = 3;
        return px;
    };
    const float slack = std::sqrt(2.0f) / 4;
    struct Case {
        const char* name;
        std::vector<uint8_t> pixels;
        float reach;
    };
    // Distances are in half sides of the square, where texel centres lie at -0.75, -0.25, 0.25 and
    // 0.75. The corner texel is at sqrt(0.75 * 0.75 * 2) = sqrt(1.125) from the middle, and the
    // side texel at sqrt(0.5625 + 0.0625) = sqrt(0.625). An image with nothing seen gives plain 0,
    // without the slack.
    for (const Case& c : {Case{"clear throughout", image({}), 0.0f},
                          Case{"the middle four", image({{1, 1}, {2, 1}, {1, 2}, {2, 2}}), std::sqrt(0.125f) + slack},
                          Case{"one corner texel", image({{3, 0}}), std::sqrt(1.125f) + slack},
                          Case{"a side's middle", image({{0, 1}}), std::sqrt(0.625f) + slack}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EffectGeometry::SeenReach(c.pixels.data(), 4, 4, 3), c.reach, 1e-5f);
    }
}

TEST(EffectGeometry, TheBuiltInParticlesOctagonLeavesOutOnlyFaintTexels) {
    auto t = AssetLoader<Texture>::Load("particle");
    ASSERT_TRUE(t);
    float reach = EffectGeometry::SeenReach(t->pixels.data(), t->width, t->height, 3);
    EXPECT_LT(reach, 0.95f) << "the soft disc's square has clear corners worth leaving out";
    std::vector<SpriteVertex> v;
    // A size of 2 around the origin makes the square run from -1 to 1, so a texel centre maps to
    // (x + 0.5) / width * 2 - 1.
    EffectGeometry::AddDisc(v, {0, 0, 0}, Vec3::right, Vec3::up, 2.0f, reach, {});
    int seenOutside = 0;
    // Uses the same alpha threshold of 3 as the reach above. With a different one the two would
    // disagree about which texels may be left out.
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x)
            if (t->pixels[(static_cast<size_t>(y) * t->width + x) * 4 + 3] >= 3 &&
                !Covered(v, {(x + 0.5f) / t->width * 2 - 1, (y + 0.5f) / t->height * 2 - 1}))
                ++seenOutside;
    EXPECT_EQ(seenOutside, 0);
}
