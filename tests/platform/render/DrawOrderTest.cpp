#include <gtest/gtest.h>

#include "platform/render/WorldBatches.h"

// Which opaque draws wait until the rest are drawn. Drawn too early, a floor is shaded under
// everything that then covers it; a block of buildings drawn too late is shaded under itself
// and hides nothing that was drawn before it.
TEST(DrawOrder, OnlyFloorsBigForTheirDistanceAreDrawnLast) {
    const Vector3 eye{0, 2, 0};
    struct Case {
        const char* what;
        Bounds box;
        bool last;
    };
    const Case cases[] = {
        {"a chunk of ground around the eye", Bounds::FromMinMax({-62, 0, -62}, {62, 0.2f, 62}), true},
        {"a chunk of ground beside the eye", Bounds::FromMinMax({20, 0, -62}, {144, 0.2f, 62}), true},
        {"the fields around the city", Bounds::FromMinMax({-1500, -0.02f, 250}, {1500, -0.02f, 1500}), true},
        {"a long thin strip of road", Bounds::FromMinMax({-60, 0, -2}, {60, 0.02f, 2}), true},
        {"a chunk of ground across the city", Bounds::FromMinMax({400, 0, 400}, {524, 0.2f, 524}), true},
        {"a paving slab far off", Bounds::FromMinMax({40, 0, 40}, {42, 0.02f, 42}), false},
        {"a doormat at the feet", Bounds::FromMinMax({-0.5f, 0, 3}, {0.5f, 0.02f, 4}), true},
        {"a block of buildings around the eye", Bounds::FromMinMax({-62, 0, -62}, {62, 60, 62}), false},
        {"a long wall beside the eye", Bounds::FromMinMax({-60, 0, 3}, {60, 5, 3.2f}), false},
        {"a robot", Bounds::FromMinMax({-1, 0, 4}, {1, 3, 5}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(DrawnLast(c.box, eye), c.last) << c.what;
}
