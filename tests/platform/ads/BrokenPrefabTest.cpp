/*
 * Breaks the toast and video prefabs on purpose and checks that each failure is logged and leaves
 * no current toast or video panel.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ServicesFixture.h"
#include "platform/ads/AdService.h"
#include "platform/native/ToastPlugin.h"

namespace {
namespace fs = std::filesystem;

using BrokenPrefabTest = LocalAdsTest;

TEST_F(BrokenPrefabTest, AToastOrVideoPrefabThatFailsToBuildIsReportedAndNothingIsShown) {
    // Both prefabs parse but cannot be built: the type of their component does not exist.
    fs::path assets = fs::temp_directory_path() / ("skyguard-broken-prefabs-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would mix its files in, so it is
    // cleared first.
    fs::remove_all(assets);
    fs::create_directories(assets / "prefabs");
    for (const char* name : {"Toast", "AdVideoPanel"})
        std::ofstream(assets / "prefabs" / (std::string(name) + ".json"))
            << R"({"name": ")" << name << R"(", "components": [{"type": "NoSuchThing"}]})";
    SceneFiles::SetAssetsRoot(assets.string());

    ToastPlugin::showToast("Hello");
    EXPECT_EQ(ToastPlugin::Current(), nullptr);
    AdService::LoadRewardedVideo(4);
    // Past the 2 s load delay, so the show has a video ready and fails at the prefab, not for want
    // of one.
    Run(2.1);
    AdService::ShowRewardedVideo(4);
    EXPECT_EQ(ads.panel(), nullptr);
    Run(0.5);

    auto said = [&](const std::string& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    };
    EXPECT_TRUE(said("Toast: the toast cannot be drawn")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(said("Ad service: the video panel cannot be shown")) << ::testing::PrintToString(lines);
    // The root goes back to the real assets before the folder it pointed at is deleted.
    SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
    fs::remove_all(assets);
}
}
