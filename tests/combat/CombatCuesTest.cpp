/*
 * Checks the arithmetic behind the combat cues on plain numbers, with no engine or scene: where a
 * mark sits on the screen, which way damage came from, how long hit marks last and how strongly a
 * blast shakes. Times are passed in as arguments, so no test has to wait.
 */
#include "combat/CombatCues.h"

#include <gtest/gtest.h>

using namespace CombatCues;

namespace {

TEST(PlaceMark, OnScreenPointsKeepTheirPlaceOthersGoToTheInsetEdge) {
    // A 1000 x 500 screen with a 50 px margin: the arrows run on the rectangle 50..950 x 50..450.
    struct Case {
        const char* what;
        // Viewport y grows upwards and screen y downwards: 0.8 of 500 px becomes y = 100. A
        // negative z lies behind the viewer.
        Vector3 viewport;
        bool onScreen;
        Vector2 position;
        // Degrees clockwise from up, measured in pixels. For {1.0, 1.5} the offset is 500 right
        // and 500 up, hence 45; the top limit of 200 scales it by 0.4, giving x = 500 + 200 = 700.
        float angle;
    } cases[] = {
        {"centre", {0.5f, 0.5f, 10}, true, {500, 250}, 0},
        {"inside the margin", {0.2f, 0.8f, 10}, true, {200, 100}, 0},
        {"in the margin band: an arrow", {0.02f, 0.5f, 10}, false, {50, 250}, -90},
        {"far right", {3.0f, 0.5f, 10}, false, {950, 250}, 90},
        {"above", {0.5f, 2.0f, 10}, false, {500, 50}, 0},
        {"below", {0.5f, -1.0f, 10}, false, {500, 450}, 180},
        {"up and right: the top edge is met first", {1.0f, 1.5f, 10}, false, {700, 50}, 45},
        {"behind, seen to the right: the arrow points left", {0.7f, 0.5f, -5}, false, {50, 250}, -90},
        {"straight behind: points down", {0.5f, 0.5f, -5}, false, {500, 450}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EdgeMark m = PlaceMark(c.viewport, 1000, 500, 50);
        EXPECT_EQ(m.onScreen, c.onScreen);
        EXPECT_NEAR(m.position.x, c.position.x, 0.01f);
        EXPECT_NEAR(m.position.y, c.position.y, 0.01f);
        if (!c.onScreen) {
            EXPECT_NEAR(m.angle, c.angle, 0.01f);
        }
    }
}

TEST(DamageBearing, ComesFromWhereTheShooterStandsRelativeToTheView) {
    struct Case {
        Vector3 forward, from;
        float bearing;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 10}, 0},     // ahead
        {{0, 0, 1}, {10, 0, 0}, 90},    // right
        {{0, 0, 1}, {0, 0, -10}, 180},  // behind
        {{0, 0, 1}, {-10, 5, 0}, 270},  // left, height does not count
        {{1, 0, 0}, {10, 0, 0}, 0},     // view turned right: the same shooter is now ahead
        {{0, -1, 1}, {10, 0, 0}, 90},   // a view looking down keeps its heading
    };
    for (const Case& c : cases) {
        float b = DamageBearing(c.forward, {0, 0, 0}, c.from);
        // Compares around the circle: a result of -90 matches 270, as -90 - 270 + 360 = 0.
        EXPECT_NEAR(std::fmod(b - c.bearing + 360.0f, 360.0f), 0.0f, 0.01f) << c.bearing;
    }
}

TEST(HitMarks, HitsFlashShortlyAndAKillOutlastsLaterHits) {
    HitMarks m;
    EXPECT_EQ(m.HitStrength(0), 0);
    EXPECT_EQ(m.KillStrength(0), 0);
    m.Hit(10);
    EXPECT_FLOAT_EQ(m.HitStrength(10), 1);
    EXPECT_GT(m.HitStrength(10 + HitMarks::kHitSeconds / 2), 0);
    EXPECT_EQ(m.HitStrength(10 + HitMarks::kHitSeconds + 1e-3), 0);
    // Every frame of fire renews the mark.
    m.Hit(10.15);
    EXPECT_GT(m.HitStrength(10.3), 0);
    m.Kill(11);
    // A hit after the kill must not cut the kill mark short.
    m.Hit(11.1);
    EXPECT_GT(m.KillStrength(11.5), 0);
    EXPECT_EQ(m.KillStrength(11 + HitMarks::kKillSeconds + 1e-3), 0);
}

// The fall is linear: 0.4 * (1 - 10 / 40) = 0.3. Beyond the reach it stays at zero instead of
// turning negative, and a reach of zero gives no shake.
TEST(BlastShake, FallsWithDistanceToNothingAtItsReach) {
    EXPECT_FLOAT_EQ(BlastShake(0, 0.4f, 40), 0.4f);
    EXPECT_FLOAT_EQ(BlastShake(10, 0.4f, 40), 0.3f);
    EXPECT_FLOAT_EQ(BlastShake(40, 0.4f, 40), 0);
    EXPECT_FLOAT_EQ(BlastShake(80, 0.4f, 40), 0);
    EXPECT_FLOAT_EQ(BlastShake(5, 0.4f, 0), 0);
}

}  // namespace
