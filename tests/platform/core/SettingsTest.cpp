/*
 * Checks the settings loader, which lays an override TOML file over a base file, and the text form
 * of TimeSpan. Settings are static: Load takes both files and reports a refusal through its return
 * value and an error text, and the getters then answer by dotted key. The TimeSpan tests parse a
 * text, compare the value, and where it's accepted format it back, since stored spans must read
 * back unchanged.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/core/Settings.h"
#include "platform/core/TimeSpan.h"

TEST(SettingsTest, OverrideFileReplacesKeyByKey) {
    auto dir = std::filesystem::temp_directory_path();
    auto base = dir / "skyguard-base.toml";
    auto over = dir / "skyguard-over.toml";
    std::ofstream(base) << "[ads]\nfill = true\nvideo_s = 5.0\n[store]\nhost = \"a.example\"\n"
                           "[[brands]]\ncode = \"x\"\n[[brands]]\ncode = \"y\"\n";
    std::ofstream(over) << "[ads]\nfill = false\n";
    std::string error;
    ASSERT_TRUE(Settings::Load(base.string(), over.string(), error)) << error;
    // The fallback passed is true and so is the base value, so false can only have come from the
    // override.
    EXPECT_FALSE(Settings::GetBool("ads.fill", true));
    // The override has an ads table without this key, and the base value remains, so tables are
    // merged key by key and not replaced whole.
    EXPECT_DOUBLE_EQ(Settings::GetNumber("ads.video_s"), 5.0);
    EXPECT_EQ(Settings::GetString("store.host"), "a.example");
    EXPECT_EQ(Settings::Count("brands"), 2);
    // Entries of a table array are numbered from 0, so brands.1 is the second one.
    EXPECT_EQ(Settings::GetString("brands.1.code"), "y");
    EXPECT_EQ(Settings::GetString("links.none", "fallback"), "fallback");

    std::ofstream(over) << "[ads\nfill = ";
    EXPECT_FALSE(Settings::Load(base.string(), over.string(), error));
    EXPECT_NE(error.find("skyguard-over.toml"), std::string::npos) << error;
    std::filesystem::remove(base);
    std::filesystem::remove(over);
}

TEST(SettingsTest, WrongKindsAndBadTimingsAreRefusedNamingTheFileAndKey) {
    auto dir = std::filesystem::temp_directory_path();
    auto base = dir / ("skyguard-base-kinds-" + std::to_string(::getpid()) + ".toml");
    auto over = dir / ("skyguard-over-kinds-" + std::to_string(::getpid()) + ".toml");
    std::ofstream(base) << "[ads]\nfill = true\nvideo_s = 5.0\nload_delay_s = 2.0\n[store]\nhost = \"a.example\"\n";
    struct Case {
        const char* text;
        const char* message;
    };
    // An override value is refused if its kind differs from the base or it isn't finite. The last
    // case uses a key the base lacks, so the finite check doesn't depend on a base value.
    const Case cases[] = {
        {"[ads]\nvideo_s = \"five\"\n", "ads.video_s: expected a number, found \"five\""},
        {"[ads]\nfill = 1\n", "ads.fill: expected true or false, found 1"},
        {"[store]\nhost = 3\n", "store.host: expected a text, found 3"},
        {"[ads]\nvideo_s = nan\n", "ads.video_s: expected a finite number, found nan"},
        {"[ads]\nload_delay_s = inf\n", "ads.load_delay_s: expected a finite number, found inf"},
        {"[ads]\nload_delay_s = -1.5\n", "ads.load_delay_s: expected a number of seconds, 0 or more, found -1.5"},
        {"[render]\nscale = -nan\n", "render.scale: expected a finite number"},
    };
    for (const Case& c : cases) {
        std::ofstream(over) << c.text;
        std::string error;
        EXPECT_FALSE(Settings::Load(base.string(), over.string(), error)) << c.text;
        // The path and key must stand together, so the message points at the override and not at
        // the base.
        EXPECT_NE(error.find(over.string() + ": " + c.message), std::string::npos) << "got: " << error;
    }
    // Nothing of a refused file is taken, and a good one still loads.
    std::ofstream(over) << "[ads]\nvideo_s = 3\nfill = false\n";
    std::string error;
    ASSERT_TRUE(Settings::Load(base.string(), over.string(), error)) << error;
    // A whole number is accepted where the base has 5.0, and reads back as 3.0.
    EXPECT_DOUBLE_EQ(Settings::GetNumber("ads.video_s"), 3.0);

    EXPECT_FALSE(Settings::Load(base.string(), dir.string(), error));
    EXPECT_EQ(error, dir.string() + ": cannot be read: it is a folder");
    std::filesystem::remove(base);
    std::filesystem::remove(over);
}

TEST(TimeSpanTest, TextFormRoundTrips) {
    struct Case {
        const char* text;
        double seconds;
    };
    // The part before the dot is days: 2.03:04:05.5 is 172800 + 10800 + 240 + 5.5 = 183845.5
    // seconds. A fraction has seven digits, so one tick is 0.0000001 s.
    const Case cases[] = {
        {"00:00:00", 0},
        {"01:02:03", 3723},
        {"1.00:00:00", 86400},
        {"-00:00:30", -30},
        {"2.03:04:05.5000000", 183845.5},
        {"23:59:59.0000001", 86399.0000001},
    };
    for (const Case& c : cases) {
        auto t = TimeSpan::Parse(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_NEAR(t->TotalSeconds(), c.seconds, 1e-6) << c.text;
        // This is the exact check, as the tolerance above is wider than one tick.
        EXPECT_EQ(t->ToString(), c.text);
    }
    for (const char* bad : {"", "abc", "25:00:00", "1:60:00", "1.2.3", "00:00:00 x"}) {
        EXPECT_FALSE(TimeSpan::Parse(bad)) << bad;
    }
}

TEST(TimeSpanTest, StoredSpansAtTheLimitsReadBackOrAreRefusedAndSumsDoNotWrap) {
    // Found by fuzzing the daily reward's stored values: eight digits of days wrapped the ticks.
    auto lowest = TimeSpan::Parse("-10675199.02:48:05.4775808");
    ASSERT_TRUE(lowest);
    // The lowest value lies one tick further from zero than the highest, so its size doesn't fit
    // as a positive number that is negated afterwards.
    EXPECT_EQ(lowest->ticks, INT64_MIN);
    EXPECT_EQ(lowest->ToString(), "-10675199.02:48:05.4775808");
    EXPECT_EQ(TimeSpan::Parse("10675199.02:48:05.4775807")->ticks, INT64_MAX);
    for (const char* past : {"10675199.02:48:05.4775808", "99999999.23:59:59.9999999", "-99999999"})
        EXPECT_FALSE(TimeSpan::Parse(past)) << past;
    // A sum past either end stays at that end; wrapping would turn a very long span into a
    // negative one.
    EXPECT_EQ((TimeSpan{INT64_MAX} + TimeSpan{TimeSpan::TicksPerSecond}).ticks, INT64_MAX);
    EXPECT_EQ((TimeSpan{INT64_MIN} - TimeSpan{1}).ticks, INT64_MIN);
}
