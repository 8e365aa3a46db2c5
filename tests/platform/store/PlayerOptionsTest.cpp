/*
 * Checks that player options survive a round trip through the preferences store and come back
 * within their limits. Each test gets its own store file in a temporary directory. Options are
 * written either as a whole through Apply, which also calls the applier, or key by key through
 * PlayerPrefs to plant values that Load must correct.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>

#include "platform/core/Log.h"
#include "platform/store/PlayerOptions.h"
#include "platform/store/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {
class PlayerOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        // The test's name and the process id keep tests, and runs going on side by side, out of
        // each other's files.
        dir = fs::temp_directory_path() /
              ("skyguard-options-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        PlayerPrefs::Open((dir / "prefs.sqlite").string());
    }
    void TearDown() override {
        // The applier is shared by the whole program and may hold references to a test's locals,
        // so it must not outlive the test.
        PlayerOptions::applier = nullptr;
        PlayerPrefs::Close();
        fs::remove_all(dir);
        Debug::SetEcho(true);
    }
    // Closing and opening the same file makes the next Load depend on what was stored, not on the
    // open store's state.
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open((dir / "prefs.sqlite").string());
    }
    fs::path dir;
};

TEST_F(PlayerOptionsTest, AFreshStoreGivesTheDefaultsAndWritesNothing) {
    EXPECT_EQ(PlayerOptions::Load(), PlayerOptions{});
    EXPECT_FALSE(PlayerPrefs::HasKey("options.fullscreen"));
}

TEST_F(PlayerOptionsTest, ApplyStoresEveryOptionAndCallsTheApplierOnce) {
    PlayerOptions o;
    o.fullscreen = true;
    o.display = 1;
    o.windowWidth = 1600;
    o.windowHeight = 900;
    o.renderScale = 0.5f;
    o.frameCap = 60;
    o.vsync = false;
    o.lookSensitivity = 1.5f;
    o.stickSensitivity = 0.5f;
    o.invertY = true;
    int calls = 0;
    PlayerOptions seen;
    PlayerOptions::applier = [&](const PlayerOptions& a) {
        ++calls;
        seen = a;
    };
    PlayerOptions::Apply(o);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, o);
    EXPECT_EQ(PlayerOptions::Current(), o);
    Reopen();
    EXPECT_EQ(PlayerOptions::Load(), o);
    // The game's own keys are not touched.
    EXPECT_FALSE(PlayerPrefs::HasKey("musicValue"));
}

TEST_F(PlayerOptionsTest, ValuesOutOfRangeAreBroughtIntoRange) {
    // Scales of 7 and 0.01 go to the nearest limit, 1 and 0.25, but a negative one or NaN becomes
    // 0, which lies outside that range.
    struct Case {
        const char* key;
        float stored;
        float expected;
    };
    for (const Case& c : std::vector<Case>{
             {"options.renderScale", 7.0f, 1.0f},
             {"options.renderScale", 0.01f, 0.25f},
             {"options.renderScale", -1.0f, 0.0f},
             {"options.renderScale", std::numeric_limits<float>::quiet_NaN(), 0.0f},
             {"options.lookSensitivity", 100.0f, 3.0f},
             {"options.stickSensitivity", 0.0f, 0.2f},
         }) {
        // Removes the previous case's key, so that only one planted value is in the store.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetFloat(c.key, c.stored);
        PlayerOptions o = PlayerOptions::Load();
        float got = std::string(c.key) == "options.renderScale"       ? o.renderScale
                    : std::string(c.key) == "options.lookSensitivity" ? o.lookSensitivity
                                                                      : o.stickSensitivity;
        EXPECT_FLOAT_EQ(got, c.expected) << c.key << " = " << c.stored;
    }
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("options.windowWidth", 10);
    PlayerPrefs::SetInt("options.frameCap", 3);
    PlayerOptions o = PlayerOptions::Load();
    EXPECT_EQ(o.windowWidth, 320);
    EXPECT_EQ(o.frameCap, 15);
}
}
