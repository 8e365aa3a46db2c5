/*
 * Checks how enemy waves are sized and placed by calling the wave handler directly, without
 * running frames. Each call to SelectSpawnPositions draws a size and a point index per slot,
 * announces the size and records the wave as the previous one for the next call. The fixture
 * captures the announcements and all log lines, because bad data is expected to be bounded and
 * named in the log instead of stopping the game. Tests therefore check both the numbers and the
 * messages.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "missions/RobotBattleHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

/// A wave handler with spawn points and no opening scene, driven by hand.
class RobotBattleHandlerTest : public ::testing::Test {
protected:
    Engine engine;
    RobotBattleHandler* handler = nullptr;
    std::vector<int> announced;
    std::vector<std::string> log;
    int listener = -1;

    void SetUp() override {
        Debug::SetEcho(false);
        listener = Debug::AddListener([this](const std::string& l) { log.push_back(l); });
        // A fixed seed makes the draws the same in every run, so a failure can be repeated.
        Random::InitState(7);
        GameObject* go = GameObject::Create("Battle");
        go->SetActive(false);
        handler = go->AddComponent<RobotBattleHandler>();
        Points(6);
        // The upper limit is exclusive: 2 and 5 allow waves of 2, 3 or 4. Four slots in each array
        // are therefore just enough for the largest wave.
        handler->minimumEnemiesToSpawn = 2;
        handler->maximumEnemiesToSpawn = 5;
        handler->newPositions.assign(4, 0);
        handler->lastSpawnPosition.assign(4, 0);
        RobotBattleHandler::SetEnemiesToKill.Add(go, [this](int n) { announced.push_back(n); });
    }

    void TearDown() override {
        // The listener writes into this fixture's log, so it must be gone before the fixture is.
        Debug::RemoveListener(listener);
        Debug::SetEcho(true);
    }

    void Points(int n) {
        handler->spawnPositions.clear();
        for (int i = 0; i < n; ++i)
            handler->spawnPositions.emplace_back(GameObject::Create("Point" + std::to_string(i)));
    }

    // Searches everything logged since SetUp, not just the last call, so a message from an earlier
    // wave also counts.
    bool Logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(RobotBattleHandlerTest, WaveSizesStayBelowTheMaximumAndAreAnnouncedAndLogged) {
    std::set<int> sizes;
    for (int i = 0; i < 300; ++i) {
        handler->SelectSpawnPositions();
        sizes.insert(handler->numberOfEnemiesToSpawn);
        ASSERT_EQ(announced.back(), handler->numberOfEnemiesToSpawn);
    }
    // 300 draws are ample for all three sizes to turn up, so the set proves both limits and that
    // no size is left out.
    EXPECT_EQ(sizes, (std::set<int>{2, 3, 4}));
    EXPECT_TRUE(Logged("numberOfEnemiesToSpawn" + std::to_string(handler->numberOfEnemiesToSpawn)));
    EXPECT_EQ(log.back(), "lastEnemiesCount" + std::to_string(handler->lastEnemiesCount));
    EXPECT_FALSE(Logged("RobotBattleHandler")) << "data within the limits is not complained about";
}

TEST_F(RobotBattleHandlerTest, FirstSlotNeverTakesAPointOfThePreviousWave) {
    // The first wave compares with lastSpawnPosition[0] only: the previous size starts at 1.
    handler->lastSpawnPosition = {3, 0, 0, 0};
    for (int i = 0; i < 200; ++i) {
        // Copied before the call, because SelectSpawnPositions overwrites lastSpawnPosition with
        // the new wave. Only the first lastEnemiesCount entries belong to the previous wave; the
        // rest are leftovers.
        std::vector<int> previous(handler->lastSpawnPosition.begin(),
                                  handler->lastSpawnPosition.begin() + handler->lastEnemiesCount);
        handler->SelectSpawnPositions();
        // Only slot 0 has to avoid the previous wave. With six points and at most four taken, at
        // least two are always free for it.
        for (int p : previous) ASSERT_NE(handler->newPositions[0], p) << "draw " << i;
        for (int k = 0; k < handler->numberOfEnemiesToSpawn; ++k) {
            ASSERT_GE(handler->newPositions[k], 0);
            ASSERT_LT(handler->newPositions[k], 6);
            EXPECT_EQ(handler->lastSpawnPosition[k], handler->newPositions[k]);
        }
    }
}

TEST_F(RobotBattleHandlerTest, DrawEndsWhenThePreviousWaveTookEveryPoint) {
    Points(3);
    handler->minimumEnemiesToSpawn = 3;
    handler->maximumEnemiesToSpawn = 4;
    // The previous wave holds points 0, 1 and 2, which are all there are, so slot 0 has no free
    // point. Redrawing until one is found would never end.
    handler->lastSpawnPosition = {0, 1, 2, 0};
    handler->lastEnemiesCount = 3;
    handler->SelectSpawnPositions();
    EXPECT_EQ(handler->numberOfEnemiesToSpawn, 3);
    EXPECT_TRUE(Logged("every spawn point was taken by the previous wave"));
    EXPECT_TRUE(Logged("spawnPositions has 3 points, fewer than 4"));
}

TEST_F(RobotBattleHandlerTest, DataOutsideTheLimitsIsBoundedAndNamed) {
    // slots is the length given to both position arrays, and expected is the wave size after
    // bounding.
    struct Case {
        int min, max;
        size_t slots;
        int expected;
        const char* says;
    };
    // With 2 and 9 the largest wave is 8, but two slots cut it to 2. A minimum of 0 is raised to
    // 1. With 3 and 3 the range is empty, so the size stays at 3.
    for (Case c : {Case{2, 9, 2, 2, "hold 2 entries, fewer than the largest wave of 8"},
                   Case{0, 1, 4, 1, "minimumEnemiesToSpawn is 0, below 1"},
                   Case{3, 3, 4, 3, "maximumEnemiesToSpawn 3 is not above minimumEnemiesToSpawn 3"}}) {
        SCOPED_TRACE(c.says);
        GameObject* go = GameObject::Create("Other");
        auto* h = go->AddComponent<RobotBattleHandler>();
        h->spawnPositions = handler->spawnPositions;
        h->minimumEnemiesToSpawn = c.min;
        h->maximumEnemiesToSpawn = c.max;
        h->newPositions.assign(c.slots, 0);
        h->lastSpawnPosition.assign(c.slots, 0);
        // The limits are checked on every draw, since a wave larger than the arrays would write
        // past their end.
        for (int i = 0; i < 50; ++i) {
            h->SelectSpawnPositions();
            ASSERT_GE(h->numberOfEnemiesToSpawn, 1);
            ASSERT_LE(h->numberOfEnemiesToSpawn, static_cast<int>(c.slots));
        }
        EXPECT_EQ(h->numberOfEnemiesToSpawn, c.expected);
        EXPECT_TRUE(Logged(c.says));
    }
}

TEST_F(RobotBattleHandlerTest, NoSpawnPointsMeansAnEmptyWaveNotACrash) {
    handler->spawnPositions.clear();
    handler->SelectSpawnPositions();
    // Spawning after an empty selection must cope with a wave of 0 as well.
    handler->SpawnEnemy();
    EXPECT_EQ(handler->numberOfEnemiesToSpawn, 0);
    EXPECT_TRUE(Logged("no spawnPositions"));
}
