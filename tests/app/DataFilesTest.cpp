/*
 * Checks the readers of scene, prefab, material, animation, sound and style files from both sides:
 * bad text must be refused with a message that says where, and the files under assets/ must load.
 * Error and Read turn exceptions and error strings alike into one string, empty when the text
 * loaded, so tables of cases can mix the kinds. Further tests compare the shipped data with rules
 * the game relies on, and put unusual files where the data folder's own files belong. Paths such
 * as assets/scenes are relative, so the tests need the folder that holds assets as working
 * directory. Some tests change the assets root, the clip cache or the log for the whole process
 * and put them back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/Registration.h"
#include "platform/analytics/AnalyticsError.h"
#include "platform/analytics/LocalAnalyticsSink.h"
#include "platform/anim/AnimFiles.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/AssetName.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "platform/core/TextFile.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/ui/UiStyle.h"

namespace {
// Only exceptions derived from std::exception become a message; anything else travels on to the
// test framework and fails the test there.
std::string Error(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Each kind of data file read from text as the game reads it: "" when it loads, else the message.
enum class Kind { Scene, Prefab, Material, Clip, Controller, Recipe, Style };

// The made-up names given to the parsers, such as T.json and T.clip.json, come back at the start
// of the messages, so the expected texts in the tables depend on them.
std::string Read(Kind kind, const std::string& text) {
    switch (kind) {
        case Kind::Scene:
            // Built too, so that component fields are read; nothing of it runs.
            return Error([&] {
                // A fresh engine for each call keeps objects of one case from being seen by the
                // next, and it is destroyed even when loading throws.
                Engine engine;
                engine.LoadSceneNow(*SceneFiles::ParseScene(text, "T.json"));
            });
        case Kind::Prefab: {
            // LoadPrefab takes a name and not text, so the text is written to a temporary assets
            // folder first. The process id in its name keeps test programs running at the same
            // time apart.
            const auto dir = std::filesystem::temp_directory_path() / ("skyguard-data-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir / "prefabs");
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before LoadPrefab opens it.
            std::ofstream(dir / "prefabs/T.json") << text;
            SceneFiles::SetAssetsRoot(dir.string());
            std::string error = Error([] { SceneFiles::LoadPrefab("T"); });
            // Error has already caught any exception, so the root is put back and the folder
            // removed after a refused prefab too. Without this, later tests would look for shipped
            // prefabs in a deleted folder.
            SceneFiles::SetAssetsRoot("assets");
            std::filesystem::remove_all(dir);
            return error;
        }
        case Kind::Material: {
            // Materials and recipes report failure through a null-like result and a reason string
            // instead of an exception, so they bypass Error.
            std::string why;
            return Material::Parse("T", text, &why) ? "" : why;
        }
        case Kind::Clip:
            return Error([&] { AnimFiles::ParseClip(text, "T.clip.json"); });
        case Kind::Controller:
            return Error([&] { AnimFiles::ParseController(text, "T.controller.json"); });
        case Kind::Recipe: {
            std::string why;
            return SoundSynth::Synthesize(text, "T", why) ? "" : why;
        }
        case Kind::Style:
            return Error([&] { UiStyle::Parse(text, "style.json"); });
    }
    // Reached only by a value outside the enum; the text is not empty, so it cannot pass for a
    // successful load.
    return "?";
}

class DataFiles : public ::testing::Test {
protected:
    // Runs before each test of the fixture, because component types and their fields are found by
    // name in the registry while a scene is built.
    void SetUp() override { RegisterAllTypes(); }
};
}

// Each text carries one mistake, and the message must contain the file, the place and the field.
// For example, an object A with the key colour gives "T.json: /A: colour: unknown field". The
// messages also state the expected form and often the value found, so rewording one in a parser
// means changing its row here.
TEST_F(DataFiles, BadValuesAreRefusedNamingTheFileThePlaceAndTheField) {
    struct Case {
        Kind kind;
        const char* text;
        const char* message;
    };
    // Scenes and prefabs give the place as an object path, such as /P/C for child C of P. The
    // other kinds give keys and list positions counted from 0, such as layers[0].filter.cutof. The
    // number rows lie just outside what a field can hold: 3e9 is above the 32-bit signed maximum
    // 2147483647, and -1 is below the minimum of an unsigned seed.
    const Case cases[] = {
        // Unknown keys.
        {Kind::Scene, R"({"objects": [{"name": "A", "colour": 1}]})", "T.json: /A: colour: unknown field"},
        {Kind::Prefab, R"({"name": "P", "children": [{"name": "C", "tga": "x"}]})",
         "prefabs/T.json: /P/C: tga: unknown field"},
        {Kind::Material, R"({"colour": [1, 0, 0]})", "T.json: colour: unknown field"},
        {Kind::Clip, R"({"tracks": [{"path": "Hips", "posiiton": []}]})",
         "T.clip.json: tracks[0].posiiton: unknown field"},
        {Kind::Recipe, R"({"layers": [{"freq": 440, "filter": {"cutof": 9}}]})",
         "T.json: layers[0].filter.cutof: unknown field"},
        {Kind::Style, R"({"controls": {"pressedScal": 1}})", "style.json: controls.pressedScal: unknown field"},
        // A prefab name that leaves the prefabs folder, refused naming the file.
        {Kind::Scene, R"({"objects": [{"prefab": "../Robot"}]})", "T.json: prefab: \"../Robot\" is not a prefab name"},
        // Values of the wrong kind.
        {Kind::Scene, R"({"objects": [{"name": "A", "active": "yes"}]})",
         "T.json: /A: active: expected a boolean, found a string"},
        {Kind::Material, R"({"unlit": 1})", "T.json: unlit: expected a boolean, found a number"},
        {Kind::Clip, R"({"length": "long"})", "T.clip.json: length: expected a number, found a string"},
        {Kind::Recipe, R"({"tracks": [{"instrument": {"layers": {}}}]})",
         "T.json: tracks[0].instrument.layers: expected a list, found an object"},
        {Kind::Style, R"({"shapes": {"panelRadius": "22"}})",
         "style.json: shapes.panelRadius: expected a number, found a string"},
        // Whole numbers past their field's range.
        {Kind::Scene,
         R"({"objects": [{"name": "A", "active": false, "components": [{"type": "Canvas", "sortingOrder": 3e9}]}]})",
         "T.json: /A: Canvas.sortingOrder: expected a whole number from -2147483648 to 2147483647, found 3000000000"},
        {Kind::Controller, R"({"parameters": [{"name": "N", "type": "Int", "default": -1e10}], "layers": []})",
         "T.controller.json: parameters[0] \"N\".default: expected a whole number from -2147483648 to 2147483647"},
        {Kind::Recipe, R"({"seed": -1, "layers": [{"freq": 440, "duration": 0.1}]})",
         "T.json: seed: expected a whole number from 0 to 4294967295, found -1"},
        // Colours and vectors.
        {Kind::Scene,
         R"({"objects": [{"name": "A", "active": false, "components": [{"type": "Light", "color": "#ggg000"}]}]})",
         "T.json: /A: Light.color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"#ggg000\""},
        {Kind::Prefab, R"({"name": "P", "transform": {"scale": [1, "2", 1]}})",
         "prefabs/T.json: /P: transform.scale: entry 1: expected a number, found a string"},
        {Kind::Material, R"({"color": [1, 0]})", "T.json: color: expected a list of 3 to 4 numbers, found a list of 2"},
        {Kind::Clip, R"({"tracks": [{"path": "Hips", "position": [[0, 1, 2]]}]})",
         "T.clip.json: tracks[0] \"Hips\".position[0]: expected a list of 4 numbers, found a list of 3"},
        {Kind::Style, R"({"palette": {"primary": "#12345"}})",
         "style.json: palette.primary: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"#12345\""},
        {Kind::Style, R"({"sprites": {"frame": {"border": [1, 2, 3]}}})",
         "style.json: sprites.frame.border: expected a list of 4 numbers, found a list of 3"},
        // Flags.
        {Kind::Scene,
         R"({"objects": [{"name": "A", "active": false, "components": [{"type": "Rigidbody", "constraints": "FreezeSpin"}]}]})",
         "T.json: /A: Rigidbody.constraints: no flag named \"FreezeSpin\""},
        {Kind::Scene,
         R"({"objects": [{"name": "A", "active": false, "components": [{"type": "Rigidbody", "constraints": 129}]}]})",
         "T.json: /A: Rigidbody.constraints: flags 129 name bits that have no member"},
    };
    for (const Case& c : cases) {
        // Searched for as a part, not compared whole, since a prefab's message may begin with the
        // temporary folder in front of prefabs/T.json.
        std::string message = Read(c.kind, c.text);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\n  got: " << message;
    }
}

// Each kind is tried with a text stamp at the top level, which must load, with a number as the
// stamp, which must not, and with a text stamp inside a nested object, which must not either.
TEST_F(DataFiles, AGeneratedStampIsAcceptedAtTheTopOfAFileOnly) {
    struct Case {
        Kind kind;
        // A file with {} where a top-level entry may go, and one with {} inside it.
        const char* top;
        const char* nested;
    };
    // The {} marks are not JSON but places for fill to replace. The material row has no nested
    // text, and its null pointer makes the loop skip that check.
    const Case cases[] = {
        {Kind::Scene, R"({"objects": [] {}})", R"({"objects": [{"name": "A" {}}]})"},
        {Kind::Prefab, R"({"name": "P" {}})", R"({"name": "P", "children": [{"name": "C" {}}]})"},
        {Kind::Material, R"({"color": [1, 0, 0] {}})", nullptr},
        {Kind::Clip, R"({"length": 1 {}})", R"({"length": 1, "tracks": [{"path": "A" {}}]})"},
        {Kind::Recipe, R"({"layers": [{"freq": 440, "duration": 0.1}] {}})",
         R"({"layers": [{"freq": 440, "duration": 0.1 {}}]})"},
        {Kind::Style, R"({"text": {"titleScale": 2} {}})", R"({"palette": {"primary": "#FFFFFF" {}}})"},
    };
    // Replaces the first " {}", three characters with the space, so {"length": 1 {}} becomes
    // {"length": 1, "generated": ...}. Each template must contain the mark: without it find
    // returns npos and replace throws. The text is taken by value, so the template itself is not
    // altered.
    auto fill = [](std::string text, const std::string& entry) { return text.replace(text.find(" {}"), 3, entry); };
    // Begins with a comma because the mark follows an existing entry in every template.
    const std::string stamp = R"(, "generated": "tools/gen_x.py: python3 tools/gen_x.py")";
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.kind, fill(c.top, stamp)), "") << c.top;
        // Same place, wrong kind: this shows that the key is checked and not merely skipped.
        EXPECT_NE(Read(c.kind, fill(c.top, R"(, "generated": 3)")), "") << c.top << ": the stamp is text";
        if (c.nested) {
            EXPECT_NE(Read(c.kind, fill(c.nested, stamp)), "") << c.nested << ": a stamp inside the file";
        }
    }
}

// A names its Light with the key "component", which leaves "type" free for the light's own field
// of that name. B uses "type" for the component itself. The flags are given once as names joined
// by | and once as a list, and both must combine into one value.
TEST_F(DataFiles, ALightsTypeFieldAndFlagCombinationsLoadFromSceneData) {
    Engine engine;
    engine.LoadSceneNow(*SceneFiles::ParseScene(R"({"objects": [{"name": "A", "active": false, "components": [
        {"component": "Light", "type": "Point", "range": 8},
        {"type": "Rigidbody", "constraints": "FreezePositionY|FreezeRotation"}]},
      {"name": "B", "active": false, "components": [{"type": "Light"}, {"type": "Rigidbody", "constraints": ["FreezePositionX", "FreezePositionZ"]}]}]})",
                                                "T.json"));
    auto* a = engine.FindByPath("/A");
    auto* b = engine.FindByPath("/B");
    EXPECT_EQ(a->GetComponent<Light>()->type, LightType::Point);
    EXPECT_EQ(a->GetComponent<Light>()->range, 8);
    // The "type": "Light" of B must be taken as the component's name and not as a light type, so
    // the light keeps Directional.
    EXPECT_EQ(b->GetComponent<Light>()->type, LightType::Directional);
    EXPECT_EQ(a->GetComponent<Rigidbody>()->constraints(),
              RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(b->GetComponent<Rigidbody>()->constraints(),
              RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
}

TEST_F(DataFiles, EveryCommittedDataFileReads) {
    namespace fs = std::filesystem;
    // Reads every file of a folder whose name ends with `suffix`; "" when it reads.
    auto each = [](const std::string& dir, const std::string& suffix, auto read) {
        // Counted so that a moved or emptied folder fails the test instead of passing with nothing
        // read.
        int files = 0;
        for (auto& e : fs::directory_iterator(dir)) {
            const std::string path = e.path().string();
            // The suffix sorts the files, as assets/anim holds clips, controllers and avatars side
            // by side, each with its own parser.
            if (!path.ends_with(suffix)) continue;
            std::string text, why;
            // A failed ASSERT leaves only this lambda: the rest of this folder is skipped, but the
            // calls for the other folders still run.
            ASSERT_TRUE(TextFile::Read(path, TextFile::kMaxDataBytes, text, why)) << path << ": " << why;
            // Cuts off the whole suffix, so walk.clip.json gives walk, where the library's stem()
            // would leave walk.clip.
            const std::string stem =
                e.path().filename().string().substr(0, e.path().filename().string().size() - suffix.size());
            EXPECT_EQ(read(text, path, stem), "") << path;
            ++files;
        }
        EXPECT_GT(files, 0) << dir << "/*" << suffix;
    };
    each("assets/scenes", ".json",
         [](auto& text, auto& path, auto&) { return Error([&] { SceneFiles::ParseScene(text, path); }); });
    // Prefabs are loaded by name through the assets root, so the text and path go unused. This
    // works only while the root is "assets", which is why tests that change it put it back.
    each("assets/prefabs", ".json",
         [](auto&, auto&, auto& stem) { return Error([&] { SceneFiles::LoadPrefab(stem); }); });
    each("assets/materials", ".json", [](auto& text, auto& path, auto& stem) {
        std::string why;
        return Material::Parse(stem, text, &why, path) ? "" : why;
    });
    each("assets/anim", ".clip.json",
         [](auto& text, auto& path, auto&) { return Error([&] { AnimFiles::ParseClip(text, path); }); });
    each("assets/anim", ".controller.json",
         [](auto& text, auto& path, auto&) { return Error([&] { AnimFiles::ParseController(text, path); }); });
    each("assets/anim", ".avatar.json",
         [](auto& text, auto& path, auto&) { return Error([&] { AnimFiles::ParseAvatar(text, path); }); });
    each("assets/sounds", ".json", [](auto& text, auto& path, auto& stem) {
        std::string why;
        return SoundSynth::Synthesize(text, stem, why, path) ? "" : why;
    });
    // Here the suffix is the full file name, which leaves an empty stem that the reader ignores.
    each("assets/ui", "style.json",
         [](auto& text, auto& path, auto&) { return Error([&] { UiStyle::Parse(text, path); }); });
}

// A pipe as log.txt, analytics.jsonl or a cached clip once hung the game at start, at the first
// event or at level load; a folder at a cache's name aborted; a symlink to /dev/zero read until
// memory ran out. Each kind of file the game keeps in its data folder meets each of them here.
TEST(DataFolderFiles, APipeAFolderOrALinkInPlaceOfAFileIsRefusedWithoutBlocking) {
    namespace fs = std::filesystem;
    // Holds the log, the analytics file, one sound recipe and the clip cache, all under a folder
    // of this process's own.
    const fs::path root = fs::temp_directory_path() / ("skyguard-data-folder-" + std::to_string(::getpid()));
    // A hang is a failure with a name, not a test that never ends.
    ::alarm(60);
    Debug::SetEcho(false);
    std::vector<std::string> log;
    // The listener writes into the local vector log by reference, so it has to be removed before
    // the function returns.
    int listener = Debug::AddListener([&](const std::string& l) { log.push_back(l); });
    struct Special {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // The target of the last link below. Its content is compared at the end, which shows whether
    // anything was written through the link.
    std::ofstream(fs::temp_directory_path() / "skyguard-outside.txt") << "outside\n";
    const Special specials[] = {
        {"a pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inner"); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a link out of the folder",
         [](const fs::path& p) { fs::create_symlink(fs::temp_directory_path() / "skyguard-outside.txt", p); }},
    };
    for (const Special& s : specials) {
        SCOPED_TRACE(s.what);
        // Each round starts from an empty folder, because mkfifo and create_symlink fail when the
        // name is already taken.
        fs::remove_all(root);
        fs::create_directories(root / "sounds");
        fs::create_directories(root / "cache");

        s.make(root / "log.txt");
        // Cleared just before opening, so that log[0] below is the first line this attempt
        // produced and not one from an earlier round.
        log.clear();
        Debug::OpenFile((root / "log.txt").string());
        // Logging after the refused open must still return; with a pipe that has no reader, a
        // blocking open or write would wait here until the alarm.
        Debug::Log("a line");
        Debug::CloseFile();
        // Stops the test before log[0] is read from an empty vector.
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log[0].find("Could not open the log file " + (root / "log.txt").string() + ": "), std::string::npos)
            << log[0];

        s.make(root / "analytics.jsonl");
        // Built outside EXPECT_THROW, so the constructor must accept the path and only Write may
        // refuse it.
        LocalAnalyticsSink sink((root / "analytics.jsonl").string());
        EXPECT_THROW(sink.Write(AnalyticsEvent{"level_start", {}, {}, 0}), AnalyticsError);

        // A tiny but valid recipe, so the clip can be made from it when the cache file is
        // unusable. A null result below therefore points to the cache handling and not to the
        // recipe.
        std::ofstream(root / "sounds" / "tone.json") << R"({"layers": [{"wave": "sine", "freq": 440, "decay": 0.05}]})";
        SceneFiles::SetAssetsRoot(root.string());
        // Emptied before each of the two loads, so that the second is not simply answered by the
        // clip from the first.
        AudioClip::ClearCache();
        AudioClip::SetCacheFolder((root / "cache").string());
        s.make(root / "cache" / "tone.clip");
        // A cache file that cannot be used must not cost the game the sound: Load still has to
        // return a clip.
        EXPECT_NE(AudioClip::Load("tone"), nullptr);
        AudioClip::ClearCache();
        // The same clip again by way of the background loader, followed by a Load that must finish
        // and find a clip.
        AudioClip::PreloadInBackground({"tone"});
        EXPECT_NE(AudioClip::Load("tone"), nullptr);
        // The clip's cache is made again where it can be; a folder in the way stays as it is.
        EXPECT_TRUE(fs::is_regular_file(root / "cache" / "tone.clip") ||
                    fs::is_directory(root / "cache" / "tone.clip") || fs::is_symlink(root / "cache" / "tone.clip"));
    }
    std::ifstream outside(fs::temp_directory_path() / "skyguard-outside.txt");
    // The {} stands for a default-built iterator, which marks the end of the stream, so the whole
    // file is read. The extra parentheses keep the first argument from being parsed as a
    // declaration.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(outside)), {}), "outside\n");
    // These settings belong to the whole process, so they are put back for the tests that run
    // after this one.
    AudioClip::ClearCache();
    AudioClip::SetCacheFolder("");
    SceneFiles::SetAssetsRoot("assets");
    Debug::RemoveListener(listener);
    Debug::SetEcho(true);
    ::alarm(0);
    fs::remove_all(root);
}

// The City prefab's bakedMesh was joined to the assets folder unchecked ("../../dev/zero" read
// without end): the one field of many that named a file without the name check. Every
// registered field that shipped data uses to name a file under assets/ must refuse a name that
// leaves the folder when it is read.
TEST_F(DataFiles, EveryFieldThatNamesAnAssetFileRefusesANameOutsideTheAssetsFolder) {
    namespace fs = std::filesystem;
    // type -> field -> whether some shipped value of it names a file under assets/.
    std::map<std::string, std::set<std::string>> namesFiles;
    // A std::function, because the walk calls itself for each list entry and map value. It gathers
    // the fields from shipped data, so a new file-naming field is covered once a scene or prefab
    // uses it with an existing file.
    std::function<void(const Value&)> walk = [&](const Value& v) {
        if (v.IsList()) {
            for (const Value& e : v.AsList()) walk(e);
            return;
        }
        if (!v.IsMap()) return;
        // Null for a map without this key; such a map adds no field itself, but its values are
        // still walked.
        const Value* type = v.Get("type");
        // A field counts only if its text is a valid asset name, contains a dot and names an
        // existing file. For instance, "city/a.bin" counts when assets/city/a.bin exists, while a
        // plain word such as an object's name does not. The name check comes before the disk
        // lookup, so no unchecked path is joined to assets/.
        for (const auto& [key, field] : v.AsMap()) {
            if (type && type->IsString() && field.IsString() && IsAssetName(field.AsString()) &&
                field.AsString().find('.') != std::string::npos && fs::is_regular_file("assets/" + field.AsString()))
                namesFiles[type->AsString()].insert(key);
            walk(field);
        }
    };
    for (const char* dir : {"assets/scenes", "assets/prefabs"})
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            if (e.path().extension() != ".json") continue;
            std::string text, why;
            ASSERT_TRUE(TextFile::Read(e.path().string(), TextFile::kMaxDataBytes, text, why)) << why;
            walk(Json::Parse(text, e.path().string()));
        }
    // Without this, an empty map would let the loops below pass without a single check.
    ASSERT_FALSE(namesFiles.empty()) << "no shipped field names a file: the walk found nothing to check";
    for (const auto& [typeName, fields] : namesFiles) {
        // The names come from the data files, so they must match the registered strings; a type or
        // field that is not found ends the test.
        const TypeInfo* info = TypeRegistry::Get().Find(typeName);
        ASSERT_NE(info, nullptr) << typeName;
        for (const std::string& fieldName : fields) {
            const FieldInfo* field = info->FindField(fieldName);
            ASSERT_NE(field, nullptr) << typeName << "." << fieldName;
            // Three ways out of the folder: climbing from the start, an absolute path, and
            // climbing after a normal first part. In the last, city/.. cancels out and the second
            // .. steps above assets.
            for (const char* hostile : {"../../../../dev/zero", "/etc/passwd", "city/../../secret"}) {
                // A new component for each name, so that nothing left by one read can affect the
                // next. The field is read directly, without an engine or a scene, and only a
                // FieldError counts as a refusal.
                auto component = info->create();
                detail::ImmediateContext ctx;
                EXPECT_THROW(field->read(*component, Value(std::string(hostile)), ctx), FieldError)
                    << typeName << "." << fieldName << " takes \"" << hostile << "\"";
            }
        }
    }
}

// Levels are numbered from 0, so a LastLevel of 9 would call for ten LevelModel components. Adding
// a level to the prefab therefore means raising LastLevel too.
TEST_F(DataFiles, TheCommandLinesLevelRangeIsTheLevelList) {
    auto levels = SceneFiles::LoadPrefab("LevelHandler");
    int described = 0;
    // Only direct children of the root are looked at, and each comparison adds 1 or 0 to the
    // count.
    for (const ObjectDesc& child : levels->root.children)
        for (const ComponentDesc& c : child.components) described += c.type == "LevelModel";
    EXPECT_EQ(described, LastLevel + 1);
}

// A missile flies at an enemy's feet: its rocket-damage area must hold the whole body, feet
// included, or the missile strikes the body without ever entering the area (no blast, half the
// damage).
TEST_F(DataFiles, EveryEnemysRocketAreaHoldsItsBody) {
    // A prefab may leave out a field, so the caller supplies the value to assume. Those values
    // have to agree with the colliders' own defaults, or the test measures a shape the game does
    // not use.
    auto field = [](const ComponentDesc& c, const std::string& name, Value fallback) {
        for (auto& [n, v] : c.fields)
            if (n == name) return v;
        return fallback;
    };
    // Expects a list of at least three numbers, as no length is checked here.
    auto vec = [](const Value& v) {
        return Vector3{static_cast<float>(v.AsList()[0].AsNumber()), static_cast<float>(v.AsList()[1].AsNumber()),
                       static_cast<float>(v.AsList()[2].AsNumber())};
    };
    // The list is written by hand, so a new enemy prefab has to be added before this rule covers
    // it.
    for (const char* name : {"EnemyRobot", "GunmanGang", "GunmanGangHunter", "GunmanRobber", "GunmanRobberHunter",
                             "GunmanTerrorist", "GunmanTerroristHunter"}) {
        SCOPED_TRACE(name);
        auto prefab = SceneFiles::LoadPrefab(name);
        // Points into the prefab's own component list, so it is valid only while prefab lives,
        // which is this round of the loop.
        const ComponentDesc* capsule = nullptr;
        for (auto& c : prefab->root.components)
            if (c.type == "CapsuleCollider") capsule = &c;
        ASSERT_NE(capsule, nullptr);
        const ComponentDesc* area = nullptr;
        for (auto& child : prefab->root.children) {
            bool isArea = false;
            // A first pass settles whether this child is the rocket area, so the sphere is found
            // whether it stands before or after the handler. Spheres on other children are
            // ignored.
            for (auto& c : child.components) isArea |= c.type == "RocketDamage_AreaHandler";
            for (auto& c : child.components)
                if (isArea && c.type == "SphereCollider") area = &c;
        }
        ASSERT_NE(area, nullptr);
        // Both centres are compared as written, without the child's transform, so the check takes
        // the area child to sit at the root's origin, unscaled.
        const Vector3 centre = vec(field(*area, "center", Value::List({Value(0), Value(0), Value(0)})));
        const float radius = static_cast<float>(field(*area, "radius", Value(0.5)).AsNumber());
        const Vector3 body = vec(field(*capsule, "center", Value::List({Value(0), Value(0), Value(0)})));
        const float height = static_cast<float>(field(*capsule, "height", Value(2)).AsNumber());
        // With a body centre of (0, 1, 0), height 2 and radius 0.5, the points are the head at y
        // 2, the feet at y 0 and a side at x 0.5. A sphere centred at the same point then needs a
        // radius of 1, but one centred at the feet needs 2. The 1e-4 allows for float rounding
        // when a point lies exactly on the surface.
        const float width = static_cast<float>(field(*capsule, "radius", Value(0.5)).AsNumber());
        // The capsule's farthest points from the sphere's centre: its two poles and its widest ring.
        for (Vector3 p : {body + Vector3{0, height / 2, 0}, body - Vector3{0, height / 2, 0},
                          Vector3{body.x + width, centre.y, body.z}})
            EXPECT_LE(Vec3::Distance(p, centre), radius + 1e-4f) << p.x << " " << p.y << " " << p.z;
    }
}
