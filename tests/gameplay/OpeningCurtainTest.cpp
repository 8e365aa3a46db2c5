/*
 * Feeds OpeningCurtain::Wanted one step of flags at a time and checks when the curtain is up. What
 * it remembers between steps lives in the caller's seen and done.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/OpeningCurtain.h"

namespace {

TEST(OpeningCurtain, UpFromTheLoadingPanelsEndUntilTheLevelIsLive) {
    struct Step {
        bool loadingUp, levelLive, wanted;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"a level start",
         {{false, false, false},
          {true, false, false},
          {false, false, true},
          {false, false, true},
          {false, true, false},
          {false, false, false}}},
        {"the level already live when the panel goes",
         {{true, false, false}, {false, true, false}, {false, false, false}}},
        {"the menu: no loading panel, no curtain",
         {{false, false, false}, {false, true, false}, {false, false, false}}},
        {"the panel again after the level went live",
         {{true, false, false}, {false, true, false}, {true, false, false}, {false, false, false}}},
    };
    for (const Case& c : cases) {
        // Fresh for each case. The same input, both flags false, gives false before a panel was
        // seen, true after it went, and false for good once the level has been live.
        bool seen = false, done = false;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_EQ(OpeningCurtain::Wanted(s.loadingUp, s.levelLive, seen, done), s.wanted)
                << c.what << ", step " << i;
        }
    }
}

}  // namespace
