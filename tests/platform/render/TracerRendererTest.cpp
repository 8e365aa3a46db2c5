#include "platform/render/TracerRenderer.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TracerRenderer, RunsFromMuzzleToHitAndEndsThere) {
    // Muzzle at the origin, hit 20 m ahead, 100 m/s, 4 m long.
    struct Case {
        float age;
        bool visible;
        float tail, head;
    } cases[] = {
        {-0.01f, false, 0, 0},  // not fired yet
        {0.0f, false, 0, 0},    // no length yet
        {0.02f, true, 0, 2},    // leaving the muzzle: the tail stays at it
        {0.10f, true, 6, 10},   // in flight
        {0.22f, true, 18, 20},  // the head stops at the hit point
        {0.24f, false, 0, 0},   // all of it has arrived
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        TracerRenderer::Piece s = TracerRenderer::PieceAt({0, 0, 0}, {0, 0, 20}, c.age, 100, 4);
        ASSERT_EQ(s.visible, c.visible);
        if (!c.visible) continue;
        ExpectNear(s.tail, {0, 0, c.tail});
        ExpectNear(s.head, {0, 0, c.head});
    }
}

TEST(TracerRenderer, FollowsAnyDirectionAndSkipsAZeroLine) {
    TracerRenderer::Piece s = TracerRenderer::PieceAt({1, 2, 3}, {1, 2 + 30, 3}, 0.1f, 100, 5);
    ASSERT_TRUE(s.visible);
    ExpectNear(s.tail, {1, 7, 3});
    ExpectNear(s.head, {1, 12, 3});
    EXPECT_FALSE(TracerRenderer::PieceAt({1, 1, 1}, {1, 1, 1}, 0.1f, 100, 5).visible);
}

}  // namespace
