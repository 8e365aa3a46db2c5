/*
 * Pins the output of the PeerCity generator for one seed, so that a change to the random stream or
 * to the order of its draws shows up. One test compares single values with reference numbers, the
 * other compares totals over the whole city. Both call Generate with the seed 12345 and the same
 * enemy and box counts.
 */
#include <gtest/gtest.h>

#include <map>

#include "../../../bench/peer_city_layout.h"

namespace {
// The reference numbers are rounded to four decimals, which can be off by 5e-5; the tolerance sits
// just above that.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 6e-5) << "component " << i;
}

TEST(PeerCityLayout, StreamsMatchTheReferenceGenerator) {
    // The raw integers are compared exactly, so a fault in the stream itself can be told from one
    // in the layout built on it.
    PeerCity::Stream s(12345, 1);
    EXPECT_EQ(s.Next(), 3762511623u);
    EXPECT_EQ(s.Next(), 4292648982u);
    EXPECT_EQ(s.Next(), 269806297u);
    EXPECT_EQ(s.Next(), 616432574u);

    PeerCity::Layout l = PeerCity::Generate(12345, 30, 200, PeerCity::kRayPool);
    ASSERT_EQ(l.buildings.size(), 361u);
    ASSERT_EQ(l.enemies.size(), 30u);
    ASSERT_EQ(l.boxes.size(), 200u);
    ASSERT_EQ(l.rays.size(), 16384u);
    struct {
        // Refers into l.buildings, so the layout must stay alive and unchanged while the table is
        // used.
        const PeerCity::Building& b;
        std::vector<double> want;
    } buildings[] = {
        {l.buildings.front(), {-227.5, 11.3671, -212.5, 8.3141, 22.7341, 8.7176}},
        {l.buildings.back(), {212.5, 9.5221, 227.5, 10.0319, 19.0441, 12.372}},
    };
    for (auto& c : buildings) ExpectNear({c.b.cx, c.b.cy, c.b.cz, c.b.w, c.b.h, c.b.d}, c.want);
    ExpectNear({l.enemies.front().x, l.enemies.front().y, l.enemies.front().z}, {-39.3661, 0.95, 162.6707});
    ExpectNear({l.enemies.back().x, l.enemies.back().y, l.enemies.back().z}, {-162.7778, 0.95, 0.9233});
    const auto& b0 = l.boxes.front();
    ExpectNear({b0.x, b0.y, b0.z, b0.yaw}, {149.3976, 29.9297, -25.8163, 1.0957});
    const auto& bn = l.boxes.back();
    ExpectNear({bn.x, bn.y, bn.z, bn.yaw}, {-38.8109, 2.9386, 104.8568, 0.0565});
    const auto& r0 = l.rays.front();
    ExpectNear({r0.fx, r0.fy, r0.fz, r0.tx, r0.ty, r0.tz}, {73.0039, 12.6109, 200.959, -85.6142, 39.4664, 238.6412});
    const auto& rn = l.rays.back();
    ExpectNear({rn.fx, rn.fy, rn.fz, rn.tx, rn.ty, rn.tz}, {29.9632, 32.1279, 100.7604, -120.6779, 17.6941, 156.2827});
}

TEST(PeerCityLayout, CityMatchesTheDescribedCounts) {
    // Asks for only 4 rays, as nothing here looks at them.
    PeerCity::Layout l = PeerCity::Generate(12345, 30, 200, 4);
    std::map<std::pair<int, int>, int> perBlock;
    double height = 0, footprint = 0;
    for (const auto& b : l.buildings) {
        // Shifts the city from -240..240 to 0..480 and divides it into 40-wide blocks, 12 each
        // way. A centre at x = -227.5 gives 12.5 / 40, block 0; x = 212.5 gives block 11.
        ++perBlock[{static_cast<int>(std::floor((b.cx + 240) / 40)), static_cast<int>(std::floor((b.cz + 240) / 40))}];
        height += b.h;
        footprint += b.w * b.d;
    }
    ASSERT_EQ(perBlock.size(), 144u);
    int byCount[5] = {0, 0, 0, 0, 0};
    // Counts the blocks that hold n buildings. The four results agree with the totals: 42 + 25 +
    // 39 + 38 = 144 blocks, and 42 + 2 x 25 + 3 x 39 + 4 x 38 = 361 buildings.
    for (auto& [block, n] : perBlock) ++byCount[n];
    EXPECT_EQ(byCount[1], 42);
    EXPECT_EQ(byCount[2], 25);
    EXPECT_EQ(byCount[3], 39);
    EXPECT_EQ(byCount[4], 38);
    EXPECT_NEAR(height / l.buildings.size(), 22.79, 0.01);
    EXPECT_NEAR(footprint, 52742.3, 0.1);
    // Counts boxes whose centre lies over a building's footprint widened by 0.5, whatever their
    // height. The break counts a box once even if two footprints contain it.
    int overRoof = 0;
    for (const auto& b : l.boxes)
        for (const auto& q : l.buildings)
            if (std::fabs(b.x - q.cx) <= q.w / 2 + 0.5 && std::fabs(b.z - q.cz) <= q.d / 2 + 0.5) {
                ++overRoof;
                break;
            }
    EXPECT_EQ(overRoof, 60);
    double meanDistance = 0;
    for (const auto& e : l.enemies) meanDistance += std::hypot(e.x, e.z) / l.enemies.size();
    EXPECT_NEAR(meanDistance, 190.0, 1.0);

    PeerCity::StreetMesh streets = PeerCity::Streets();
    EXPECT_EQ(streets.breaks.size(), 26u);
    EXPECT_EQ(streets.breaks.front(), -245.0);
    EXPECT_EQ(streets.breaks[2], -205.0);
    // The 26 breaks make 25 strips each way, so 625 cells; without the 144 blocks 481 remain, with
    // four entries each.
    EXPECT_EQ(streets.quads.size(), 481u * 4);
}
}
