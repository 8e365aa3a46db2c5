#include <gtest/gtest.h>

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
    EXPECT_FALSE(Settings::GetBool("ads.fill", true));
    EXPECT_DOUBLE_EQ(Settings::GetNumber("ads.video_s"), 5.0);
    EXPECT_EQ(Settings::GetString("store.host"), "a.example");
    EXPECT_EQ(Settings::Count("brands"), 2);
    EXPECT_EQ(Settings::GetString("brands.1.code"), "y");
    EXPECT_EQ(Settings::GetString("links.none", "fallback"), "fallback");

    std::ofstream(over) << "[ads\nfill = ";
    EXPECT_FALSE(Settings::Load(base.string(), over.string(), error));
    EXPECT_NE(error.find("skyguard-over.toml"), std::string::npos) << error;
    std::filesystem::remove(base);
    std::filesystem::remove(over);
}

TEST(TimeSpanTest, TextFormRoundTrips) {
    struct Case {
        const char* text;
        double seconds;
    };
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
        EXPECT_EQ(t->ToString(), c.text);
    }
    for (const char* bad : {"", "abc", "25:00:00", "1:60:00", "1.2.3", "00:00:00 x"}) {
        EXPECT_FALSE(TimeSpan::Parse(bad)) << bad;
    }
}
