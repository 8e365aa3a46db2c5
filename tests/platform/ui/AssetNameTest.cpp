/*
 * Checks that the loaders refuse asset names that use "..", an absolute path or far too many
 * characters. It builds a small assets tree in a temporary folder, points SceneFiles at it and
 * restores the real root afterwards. Scene and prefab loads refuse by throwing SceneLoadError,
 * while AssetLoader answers with null.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace {
namespace fs = std::filesystem;
}

TEST(AssetNameTest, NamesFromDataCannotClimbOutOfTheirAssetsFolder) {
    // Real, readable files one folder above each kind's own: a name with ".." would reach them.
    fs::path root = fs::temp_directory_path() / ("skyguard-asset-names-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::path assets = root / "assets";
    for (const char* sub : {"scenes", "prefabs", "textures", "materials", "ui/sprites"})
        fs::create_directories(assets / sub);
    // Bait lies at two levels because sprites sit a folder deeper: "../outside" from textures and
    // "../../outside" from ui/sprites both lead into assets, and one more step leads into root.
    std::ofstream(root / "outside.json") << R"({"name": "Outside", "objects": []})";
    std::ofstream(assets / "outside.json") << R"({"name": "Outside", "objects": []})";
    fs::copy_file(SKYGUARD_SOURCE_DIR "/assets/textures/robotSkin0.png", assets / "outside.png");
    fs::copy_file(SKYGUARD_SOURCE_DIR "/assets/textures/robotSkin0.png", root / "outside.png");
    SceneFiles::SetAssetsRoot(assets.string());
    Debug::SetEcho(false);

    // Catches SceneLoadError alone; any other exception escapes and fails the test.
    auto refused = [](const std::function<void()>& load) {
        try {
            load();
        } catch (const SceneLoadError&) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refused([] { SceneFiles::LoadScene("../outside"); }));
    EXPECT_TRUE(refused([] { SceneFiles::LoadPrefab("../outside"); }));
    // Joining a folder with an absolute path in std::filesystem drops the folder, so this name
    // needs refusing even without "..".
    EXPECT_TRUE(refused([&] { SceneFiles::LoadScene(root.string() + "/outside"); }));
    EXPECT_EQ(AssetLoader<Texture>::Load("../outside"), nullptr);
    EXPECT_EQ(AssetLoader<Texture>::Load("../../outside"), nullptr);
    EXPECT_EQ(AssetLoader<Material>::Load("../outside"), nullptr);
    EXPECT_EQ(AssetLoader<Sprite>::Load("../../outside"), nullptr);
    EXPECT_EQ(AssetLoader<Sprite>::Load("../../../outside"), nullptr);
    // Found by fuzzing materials: a name too long for a path threw out of the texture loader.
    const std::string longName(5000, 'a');
    EXPECT_EQ(AssetLoader<Texture>::Load(longName), nullptr);
    EXPECT_EQ(AssetLoader<Material>::Load(longName), nullptr);
    EXPECT_EQ(AssetLoader<Sprite>::Load(longName), nullptr);
    Debug::SetEcho(true);
    // The assets root is shared by the process, and later tests expect the real one.
    SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
    fs::remove_all(root);
}
