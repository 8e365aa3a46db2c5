#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "app/Registration.h"
#include "platform/anim/AnimFiles.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/SceneData.h"
#include "platform/render/Material.h"

namespace {
// Reads `text` as a file of one kind; "" when it loads, else the reader's message.
using Reader = std::function<std::string(const std::string& text)>;

std::string Error(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

struct Kind {
    const char* name;
    Reader read;
    // A file of the kind with {} standing where a top-level entry may go, and one nested object
    // where a stamp does not belong.
    const char* top;
    const char* nested;
};

// A prefab is read from its file, in a folder of its own.
std::string ReadPrefab(const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyguard-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs/T.json") << text;
    SceneFiles::SetAssetsRoot(dir.string());
    std::string error = Error([] { SceneFiles::LoadPrefab("T"); });
    SceneFiles::SetAssetsRoot("assets");
    std::filesystem::remove_all(dir);
    return error;
}

const Kind kKinds[] = {
    {"scene", [](const std::string& t) { return Error([&] { SceneFiles::ParseScene(t, "T.json"); }); },
     R"({"objects": [] {}})", R"({"objects": [{"name": "A" {}}]})"},
    {"prefab", ReadPrefab, R"({"name": "P" {}})", R"({"name": "P", "children": [{"name": "C" {}}]})"},
    {"material",
     [](const std::string& t) {
         std::string why;
         return Material::Parse("T", t, &why) ? "" : why;
     },
     R"({"color": [1, 0, 0] {}})", R"({"color": [1, 0, 0]})"},
    {"clip", [](const std::string& t) { return Error([&] { AnimFiles::ParseClip(t, "T.clip.json"); }); },
     R"({"length": 1 {}})", R"({"length": 1, "tracks": [{"path": "A" {}}]})"},
    {"recipe",
     [](const std::string& t) {
         std::string why;
         return SoundSynth::Synthesize(t, "T", why) ? "" : why;
     },
     R"({"layers": [{"freq": 440, "duration": 0.1}] {}})", R"({"layers": [{"freq": 440, "duration": 0.1 {}}]})"},
};

std::string Fill(std::string text, const std::string& entry) {
    auto at = text.find(" {}");
    return text.replace(at, 3, entry);
}
}

TEST(DataFiles, AGeneratedStampIsAcceptedAtTheTopOfAFileOnly) {
    RegisterAllTypes();
    const std::string stamp = R"("generated": "tools/gen_x.py: python3 tools/gen_x.py")";
    for (const Kind& k : kKinds) {
        EXPECT_EQ(k.read(Fill(k.top, ", " + stamp)), "") << k.name;
        EXPECT_NE(k.read(Fill(k.top, R"(, "generated": 3)")), "") << k.name << ": the stamp is text";
        if (std::string(k.nested).find(" {}") != std::string::npos)
            EXPECT_NE(k.read(Fill(k.nested, ", " + stamp)), "") << k.name << ": a stamp inside the file";
    }
}
