/*
 * Checks how scene and prefab data in JSON become live objects, and how fields and operations are
 * reached by name. Probe has fields of many kinds, and RegisterProbe ties each data name to a
 * member, setter or hook. The fixture writes its files to a temporary assets folder, SceneFiles
 * reads them, and the engine or Instantiate builds the objects. Values are set during building,
 * references are resolved once everything exists, and Awake and OnEnable come last. Failing data
 * must give one clear message and leave no objects behind, which tests check through object counts
 * and the shared list of hooks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace {
// Data may give a mode by name or by number, with Walk 0, Fly 1 and Dive 2.
enum class Mode { Walk, Fly, Dive };

// Awake and OnEnable calls in the order they happen. A test also uses an empty list as proof that
// nothing was woken.
std::vector<std::string> order;

class Probe : public Behaviour {
public:
    // The defaults matter: a field that the data leaves out keeps the value given here, so a probe
    // loaded without "count" has 3.
    int count = 3;
    float speed = 1.5f;
    bool armed = false;
    std::string label = "none";
    Mode mode = Mode::Walk;
    Vector3 offset{0, 0, 0};
    // Written in data as a path, such as "/B/C" from the scene's top or "./Barrel" from the object
    // itself. A component reference adds its type, as in "/B/C:Probe".
    Ref<GameObject> target;
    Ref<Probe> buddy;
    std::vector<Ref<GameObject>> points;
    Prefab spawn;
    int hits = 0;
    float radius = 1;
    int radiusChanges = 0;
    // Keeps each value passed to SetLevel, so a test can tell that the setter ran, and how many
    // times, and not just that the level is right.
    std::vector<int> levelsSet;

    int level() const { return level_; }
    void SetLevel(int n) {
        level_ = n;
        levelsSet.push_back(n);
    }
    // Counts calls so that a test can see the hook run once for each write to radius.
    void RadiusChanged() { ++radiusChanges; }
    void Awake() override { order.push_back(name() + ".Awake"); }
    void OnEnable() override { order.push_back(name() + ".OnEnable"); }
    void Hit() { ++hits; }
    void AddHits(int n) { hits += n; }
    void AddHitsTimes(int n, int times) { hits += n * times; }

private:
    int level_ = 1;
};

void RegisterProbe() {
    auto& r = TypeRegistry::Get();
    // The position in this list is the enumerator's number, so the names must stay in the order of
    // the enum.
    r.Enum<Mode>({"Walk", "Fly", "Dive"});
    // Shows the forms of a field: a plain member pointer, a member with a hook to call after a
    // change (radius), and a getter with a setter for a value that has no public member (level).
    // hits is registered as State, and the Op entries are methods callable by name with zero, one
    // or two arguments.
    r.Type<Probe>("Probe")
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("armed", &Probe::armed)
        .Field("label", &Probe::label)
        .Field("mode", &Probe::mode)
        .Field("offset", &Probe::offset)
        .Field("target", &Probe::target)
        .Field("buddy", &Probe::buddy)
        .Field("points", &Probe::points)
        .Field("spawn", &Probe::spawn)
        .State("hits", &Probe::hits)
        .Field("radius", &Probe::radius, &Probe::RadiusChanged)
        .Field("level", &Probe::level, &Probe::SetLevel)
        .Op("Hit", &Probe::Hit)
        .Op("AddHits", &Probe::AddHits)
        .Op("AddHitsTimes", &Probe::AddHitsTimes);
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        order.clear();
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("skyguard-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "prefabs");
        std::filesystem::create_directories(dir / "scenes");
        SceneFiles::SetAssetsRoot(dir.string());
        // The references are relative to the copy: "./Barrel" is its own child and ".:Probe" its
        // own component. Several copies can therefore each point at their own parts.
        Write("prefabs/Turret.json", R"({"name": "Turret", "tag": "Enemy", "components": [
            {"type": "Probe", "label": "turret", "target": "./Barrel", "buddy": ".:Probe"}],
            "children": [{"name": "Barrel", "transform": {"position": [0, 1, 0]}}]})");
    }
    void TearDown() override {
        // The assets root is static and would otherwise still name the deleted folder in whatever
        // test runs next.
        SceneFiles::SetAssetsRoot("assets");
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary, so it is closed and its text written out by the end of the
    // statement. The folder must exist already, which SetUp sees to for prefabs and scenes.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Returns the error's text, whether reading the JSON or building the objects failed, or
    // "loaded" if neither did. The name Bad.json is only a label for messages; no such file is
    // read.
    std::string LoadError(const std::string& text) {
        try {
            engine.LoadSceneNow(*SceneFiles::ParseScene(text, "Bad.json"));
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        return "loaded";
    }
    std::filesystem::path dir;
    Engine engine;
};

// A comes first in the file but refers to B and C, which do not exist yet when A's fields are
// read. That works only if references wait until the whole scene is built.
TEST_F(SceneTest, ReadsEveryFieldKindAndResolvesReferencesAfterTheWholeScene) {
    auto scene = SceneFiles::ParseScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "count": 7, "speed": 2.5, "armed": true, "label": "a",
          "mode": "Fly", "offset": [1, 2, 3], "target": "/B/C", "buddy": "/B/C:Probe",
          "points": ["/B", "/B/C"], "spawn": "prefab:Turret"}]},
        {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "Probe", "mode": 2}]}]}
    ]})",
                                        "Test.json");
    engine.LoadSceneNow(*scene);
    Probe* a = engine.FindByPath("/A")->GetComponent<Probe>();
    Probe* c = engine.FindByPath("/B/C")->GetComponent<Probe>();
    EXPECT_EQ(a->count, 7);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_TRUE(a->armed);
    EXPECT_EQ(a->mode, Mode::Fly);
    // Given in the data as the number 2.
    EXPECT_EQ(c->mode, Mode::Dive);
    EXPECT_EQ(c->count, 3);  // member default
    EXPECT_EQ(a->offset, Vector3(1, 2, 3));
    // C sits under the inactive B, and a reference reaches it all the same.
    EXPECT_EQ(a->target.get(), c->gameObject());
    EXPECT_EQ(a->buddy.get(), c);
    ASSERT_EQ(a->points.size(), 2u);
    EXPECT_EQ(a->points[1].get(), c->gameObject());
    EXPECT_EQ(a->spawn.name(), "Turret");
    // Objects inactive in the file are not awoken; active ones are, in file order.
    EXPECT_EQ(order, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
}

TEST_F(SceneTest, BadSceneDataFailsWithOneMessageNamingFileObjectAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A row holds the data and the start of its message. Entries of a list count from 0, so
    // "/Gone", the second of two points, is entry 1. The reference rows fail late, when the
    // objects are already built, and must clean up just like the rows that fail while reading.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "Bad.json: /A/B: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
         "Bad.json: /A: Probe.colour: unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "three"}]}]})",
         "Bad.json: /A: Probe.count: expected a number, found a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 2.5}]}]})",
         "Bad.json: /A: Probe.count: expected a whole number, found 2.5"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mode": "Swim"}]}]})",
         "Bad.json: /A: Probe.mode: no member named \"Swim\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mode": 3}]}]})",
         "Bad.json: /A: Probe.mode: no member numbered 3 (0 to 2: Walk, Fly, Dive)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "level": "high"}]}]})",
         "Bad.json: /A: Probe.level: expected a number, found a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/Nowhere"}]}]})",
         "Bad.json: /A: Probe.target: reference \"/Nowhere\" resolves to nothing"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "points": ["/A", "/Gone"]}]}]})",
         "Bad.json: /A: Probe.points: entry 1: reference \"/Gone\" resolves to nothing"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "Bad.json: /A: layer: expected a whole number 0 to 31"},
        {R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         "Bad.json: /A: transform.position: expected a list of 3 numbers, found a list of 2"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "prefab:Missing"}]}]})",
         "Bad.json: /A: Probe.spawn: prefab \"Missing\" cannot be loaded"},
        {R"({"objects": [)", "Bad.json: not valid JSON"},
        // Found by fuzzing: a number past the double range escaped the reader and ended the game.
        {R"({"objects": [{"name": "A", "layer": 1e999}]})",
         "Bad.json: not valid JSON: number overflow parsing '1e999'"},
    };
    for (const Case& c : cases) {
        std::string msg = LoadError(c.json);
        // rfind with position 0 can match only at the very start, so this compares a prefix. The
        // rest is free, as the JSON parser may add details of its own.
        EXPECT_EQ(msg.rfind(c.expected, 0), 0u) << "got: " << msg;
        // The game never starts on a half-read scene.
        EXPECT_EQ(engine.ObjectCount(), 0u) << c.json;
        EXPECT_TRUE(order.empty()) << c.json;
    }
}

TEST_F(SceneTest, FieldsWithSettersOrChangeHooksAreWrittenThroughThemFromDataAndByName) {
    engine.LoadSceneNow(*SceneFiles::ParseScene(
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "level": 4, "radius": 2.5}]}]})", "Test.json"));
    Probe* p = engine.FindByPath("/A")->GetComponent<Probe>();
    // One entry means the setter ran once, with the value from the data, and not first with a
    // default.
    EXPECT_EQ(p->levelsSet, (std::vector<int>{4}));
    EXPECT_FLOAT_EQ(p->radius, 2.5f);
    EXPECT_EQ(p->radiusChanges, 1);
    // Scenarios and bindings write by name through the same registration line.
    const TypeInfo* info = TypeRegistry::Get().Find("Probe");
    // The context to pass when a field is read on its own, outside a scene load.
    detail::ImmediateContext ctx;
    // The directions are named from the data's side: read takes a Value into the object, and write
    // gives the object's current value back as a Value.
    info->FindField("level")->read(*p, Value(6), ctx);
    info->FindField("radius")->read(*p, Value(3), ctx);
    EXPECT_EQ(p->levelsSet, (std::vector<int>{4, 6}));
    EXPECT_EQ(info->FindField("level")->write(*p), Value(6));
    EXPECT_EQ(p->radiusChanges, 2);
    // Numbers for an enum are checked as strictly here as in a scene: -1 lies outside 0 to 2, and
    // 1.5 is not whole.
    EXPECT_THROW(info->FindField("mode")->read(*p, Value(-1), ctx), FieldError);
    EXPECT_THROW(info->FindField("mode")->read(*p, Value(1.5), ctx), FieldError);
}

TEST_F(SceneTest, AFailedInstantiateLeavesNothingBehind) {
    // Fails while building its second child, and (the other) once everything is built.
    Write("prefabs/BadPart.json", R"({"name": "Bad", "components": [{"type": "Probe"}], "children": [
        {"name": "Fine", "components": [{"type": "Probe"}]},
        {"name": "Broken", "components": [{"type": "Probe", "count": "many"}]}]})");
    Write("prefabs/BadRef.json", R"({"name": "Bad", "children": [
        {"name": "Fine", "components": [{"type": "Probe", "target": "./Nowhere"}]}]})");
    // An object that must survive. With it the counts below have to be exactly 1, which shows that
    // a failed copy takes away its own parts and nothing else.
    GameObject::Create("Keep");
    for (const char* name : {"BadPart", "BadRef"}) {
        // Loading the prefab succeeds in both cases; the wrong value or reference comes to light
        // only when a copy is built.
        Prefab bad(SceneFiles::LoadPrefab(name));
        std::vector<std::string> lines;
        int listener = Debug::AddListener([&](const std::string& l) { lines.push_back(l); });
        // Unlike a scene load, which throws, a failed Instantiate logs one line and returns null,
        // so callers have to check the result.
        EXPECT_EQ(Instantiate(bad, Vec3::zero, Quat::identity), nullptr) << name;
        Debug::RemoveListener(listener);
        EXPECT_EQ(engine.ObjectCount(), 1u) << name;
        EXPECT_EQ(engine.roots().size(), 1u) << name;
        // BadPart's root and its child Fine have valid probes and are built before Broken fails,
        // yet neither was woken. Hooks wait until the whole copy stands.
        EXPECT_TRUE(order.empty()) << name;
        // Stops the test if there is no line, because the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find("Bad"), std::string::npos) << lines[0];
    }
}

TEST_F(SceneTest, PrefabCopiesResolveTheirOwnReferencesAndTakeOverrides) {
    Prefab turret(SceneFiles::LoadPrefab("Turret"));
    GameObject* one = Instantiate(turret, {5, 0, 0}, Quat::identity);
    GameObject* two = Instantiate(turret, {-5, 0, 0}, Quat::identity);
    Probe* p1 = one->GetComponent<Probe>();
    Probe* p2 = two->GetComponent<Probe>();
    EXPECT_EQ(p1->target.get(), one->transform()->Find("Barrel")->gameObject());
    EXPECT_EQ(p2->target.get(), two->transform()->Find("Barrel")->gameObject());
    EXPECT_EQ(p1->buddy.get(), p1);
    EXPECT_EQ(one->tag, "Enemy");
    // Barrel lies at (0, 1, 0) below its root, so its world x is that of the second copy, -5.
    EXPECT_NEAR(p2->target->transform()->position().x, -5, 1e-5);

    // Components listed beside "prefab" are merged into the prefab's own by type: count becomes 9,
    // while the label "turret" and the reference to Barrel stay as the prefab has them.
    engine.LoadSceneNow(*SceneFiles::ParseScene(
        R"({"objects": [{"prefab": "Turret", "name": "T1", "components": [{"type": "Probe", "count": 9}]}]})",
        "S.json"));
    Probe* t1 = engine.FindByPath("/T1")->GetComponent<Probe>();
    EXPECT_EQ(t1->count, 9);
    EXPECT_EQ(t1->label, "turret");
    EXPECT_EQ(t1->target.get(), engine.FindByPath("/T1/Barrel"));
}

TEST_F(SceneTest, ScenesReadAheadAreTheOnesTheGameLoadsAndTheirErrorsComeFromThatLoad) {
    Write("scenes/Arena.json", R"({"objects": [{"prefab": "Turret", "name": "T1"}]})");
    Write("scenes/Broken.json", R"({"objects": [{"name": "X", )");
    // Broken and Missing cannot be read, but reading ahead must not throw for them. Broken comes
    // first, so its failure must not keep Arena from loading either.
    SceneFiles::ReadAhead({"Broken", "Arena", "Missing"});
    // Asked for before FinishReadAhead, so the load has to work whether or not the reading ahead
    // has got to this scene.
    auto arena = SceneFiles::LoadScene("Arena");
    SceneFiles::FinishReadAhead();
    // Compares the pointers and not the contents: a second load must hand back the very same
    // parsed scene. The next line asks the same of prefabs.
    EXPECT_EQ(SceneFiles::LoadScene("Arena"), arena);
    EXPECT_EQ(SceneFiles::LoadPrefab("Turret"), SceneFiles::LoadPrefab("Turret"));
    engine.LoadSceneNow(*arena);
    EXPECT_NE(engine.FindByPath("/T1/Barrel"), nullptr);
    for (const char* name : {"Broken", "Missing"}) {
        std::string error;
        try {
            // The error kept back during reading ahead has to appear here, for the caller who
            // really wants the scene, and name the file.
            SceneFiles::LoadScene(name);
        } catch (const SceneLoadError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(std::string(name) + ".json"), std::string::npos) << error;
    }
}

TEST_F(SceneTest, OperationsAndFieldsAreReachableByName) {
    GameObject* go = GameObject::Create("A");
    Probe* p = go->AddComponent<Probe>();
    EXPECT_TRUE(CallOperation(*p, "Hit"));
    Value three(3);
    EXPECT_TRUE(CallOperation(*p, "AddHits", &three));
    EXPECT_FALSE(CallOperation(*p, "Missing"));
    // Hit adds 1 and AddHits adds 3, which makes 4; the missing operation adds nothing. The pair
    // below adds 2 * 5 = 10, which makes 14.
    EXPECT_EQ(p->hits, 4);
    // Two arguments come as a list of two.
    Value pair = Value::List({Value(2), Value(5)});
    EXPECT_TRUE(CallOperation(*p, "AddHitsTimes", &pair));
    EXPECT_EQ(p->hits, 14);
    const FieldInfo* f = p->Type()->FindField("mode");
    detail::ImmediateContext ctx;
    f->read(*p, Value("Dive"), ctx);
    EXPECT_EQ(p->mode, Mode::Dive);
    // An enum set by name is given back as its number, so "Dive" returns as 2.
    EXPECT_EQ(f->write(*p), Value(2));
    ASSERT_NE(f->enumNames, nullptr);
}

TEST_F(SceneTest, AFailedCallByNameIsLoggedOncePerObjectAndName) {
    Probe* first = GameObject::Create("Gun")->AddComponent<Probe>();
    Probe* second = GameObject::Create("Launcher")->AddComponent<Probe>();
    std::vector<std::string> lines;
    int listener = Debug::AddListener([&](const std::string& l) { lines.push_back(l); });
    // Data that names a wrong operation calls it every click or frame.
    for (int i = 0; i < 3; ++i) {
        // Nine failed calls give three lines, one for each pair of object and name. "Hti" is
        // logged again for the second object because the first one's line says nothing about it.
        EXPECT_FALSE(CallOperation(*first, "Hti"));
        EXPECT_FALSE(CallOperation(*first, "Fier"));
        EXPECT_FALSE(CallOperation(*second, "Hti"));
    }
    // A correct call still works after the failed ones and adds no line.
    EXPECT_TRUE(CallOperation(*first, "Hit"));
    Debug::RemoveListener(listener);
    EXPECT_EQ(lines, (std::vector<std::string>{"Call by name: /Gun:Probe has no operation Hti",
                                               "Call by name: /Gun:Probe has no operation Fier",
                                               "Call by name: /Launcher:Probe has no operation Hti"}));
}

TEST_F(SceneTest, SceneLoadReplacesEverythingAtTheEndOfTheFrame) {
    Write("scenes/Next.json", R"({"objects": [{"name": "N", "components": [{"type": "Probe"}]}]})");
    GameObject::Create("Old")->AddComponent<Probe>();
    // Old has already logged its Awake and OnEnable, and only the new scene's hooks should be
    // compared.
    order.clear();
    // Only asks for the change: Old can still be found until the frame has run, so code later in
    // the same frame keeps its objects.
    engine.LoadScene("Next");
    EXPECT_NE(engine.FindByPath("/Old"), nullptr);
    engine.Frame(0.016);
    EXPECT_EQ(engine.FindByPath("/Old"), nullptr);
    EXPECT_NE(engine.FindByPath("/N"), nullptr);
    EXPECT_EQ(engine.sceneName(), "Next");
    EXPECT_EQ(order, (std::vector<std::string>{"N.Awake", "N.OnEnable"}));
}
}

TEST_F(SceneTest, DataBuiltToExhaustTheReaderIsRefusedWithTheFileAndPlace) {
    // A prefab that contains itself, directly or through another: the nesting depth once
    // restarted in each prefab file and the reader recursed until the stack ran out.
    Write("prefabs/Selfish.json", R"({"name": "Selfish", "children": [{"prefab": "Selfish"}]})");
    // Ping and Pong contain each other. The message names Pong.json and /Pong/Ball, the place
    // where the circle closes, although the load began with Ping, and it spells out the whole
    // chain.
    Write("prefabs/Ping.json", R"({"name": "Ping", "children": [{"prefab": "Pong"}]})");
    Write("prefabs/Pong.json", R"({"name": "Pong", "children": [{"name": "Ball", "children": [{"prefab": "Ping"}]}]})");
    // Thirty prefabs of three levels each: fine one by one, too deep all together.
    for (int i = 0; i < 30; ++i)
        Write("prefabs/Stack" + std::to_string(i) + ".json",
              R"({"name": "S", "children": [{"name": "A", "children": [)" +
                  (i == 29 ? std::string() : R"({"prefab": "Stack)" + std::to_string(i + 1) + R"("})") + "]}]}");
    // Runs one load and returns its message or "loaded", as LoadError does for scene text, so that
    // successes and refusals can be compared in the same way.
    auto error = [](const std::function<void()>& load) -> std::string {
        try {
            load();
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        return "loaded";
    };
    EXPECT_EQ(error([] { SceneFiles::LoadPrefab("Selfish"); }),
              (dir / "prefabs/Selfish.json").string() +
                  ": /Selfish: prefab: \"Selfish\" contains itself (Selfish -> Selfish)");
    EXPECT_EQ(
        error([] { SceneFiles::LoadPrefab("Ping"); }),
        (dir / "prefabs/Pong.json").string() + ": /Pong/Ball: prefab: \"Ping\" contains itself (Ping -> Pong -> Ping)");
    EXPECT_NE(error([] { SceneFiles::LoadPrefab("Stack0"); }).find("objects nested more than 64 deep"),
              std::string::npos);
    // Stack20 to Stack29 are ten files, so about thirty levels, well within 64. All thirty files
    // come to about ninety.
    EXPECT_EQ(error([] { SceneFiles::LoadPrefab("Stack20"); }), "loaded");
    // Read before on its own, it still counts with its depth where another file nests it.
    EXPECT_NE(error([] { SceneFiles::LoadPrefab("Stack0"); }).find("objects nested more than 64 deep"),
              std::string::npos);
    // After a refusal the reader is as before: nothing of the failed chain is left behind.
    EXPECT_EQ(error([] { SceneFiles::LoadPrefab("Turret"); }), "loaded");

    // A value nested tens of thousands of levels deep in a field.
    std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // The place is given by position in the JSON, objects[0].components[0].points, and not by
    // object name as in messages from building. The limit of 256 for nested values is separate
    // from the 64 for objects.
    EXPECT_EQ(LoadError(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "points": )" + deep + "}]}]}"),
              "Bad.json: objects[0].components[0].points: nested deeper than 256 levels");

    // A scene file far larger than any the game has is not read at all.
    Write("scenes/Huge.json", "");
    // 17u << 20 is 17 MiB, one more than the limit. The empty file is written first because
    // resize_file needs an existing one to extend. Its contents are not JSON, so an answer about
    // size shows that the size is checked before any parsing.
    std::filesystem::resize_file(dir / "scenes/Huge.json", 17u << 20);
    EXPECT_EQ(error([] { SceneFiles::LoadScene("Huge"); }),
              (dir / "scenes/Huge.json").string() + ": cannot be read: it is larger than 16 MiB");
}
