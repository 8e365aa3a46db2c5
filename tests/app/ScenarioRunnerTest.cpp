/*
 * Runs scenario lines and files against small hand-made scenes. RunnerProbe records what an
 * operation received and how many triggers it entered, and the first fixture feeds single lines to
 * a ScenarioRunner, then reads the probe back through the type registry. The second fixture writes
 * scenario files to a temporary folder and checks how they expand or why they fail to load. The
 * remaining tests cover the header line and the command table. Refusals are checked by a fragment
 * of their message, so changing an error text can break tests here.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {
/// A component with a reference field, an operation taking an object and a trigger count.
class RunnerProbe : public Behaviour {
public:
    Ref<GameObject> target;
    std::string aimedAt;
    int entered = 0;
    // The three operations take their argument in different forms, an object pointer, a component
    // pointer and a Ref, and each leaves its own text in aimedAt. That text shows which form the
    // runner passed, and "null" shows that an empty argument arrived.
    void Aim(GameObject* go) { aimedAt = go ? go->name : "null"; }
    void AimAt(RunnerProbe* p) { aimedAt = p ? p->gameObject()->name + ":RunnerProbe" : "null"; }
    void Track(Ref<GameObject> go) { aimedAt = go ? "tracking " + go->name : "tracking null"; }
    void OnTriggerEnter(Collider&) override { ++entered; }
};

class RunnerMarker : public Behaviour {};

void RegisterProbe() {
    // SetUp calls this before each test but the registry lasts for the whole process, so the flag
    // keeps the types from being registered a second time.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get()
        .Type<RunnerProbe>("RunnerProbe")
        .Field("target", &RunnerProbe::target)
        .State("aimedAt", &RunnerProbe::aimedAt)
        .State("entered", &RunnerProbe::entered)
        .Op("Aim", &RunnerProbe::Aim)
        .Op("AimAt", &RunnerProbe::AimAt)
        .Op("Track", &RunnerProbe::Track);
    TypeRegistry::Get().Type<RunnerMarker>("RunnerMarker");
}

class ScenarioRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        engine.AddModule(&physics);
    }
    // The parent is attached before the active state is set, so a child made inactive is already
    // in its place in the tree when it is switched off.
    GameObject* Make(const std::string& name, bool active = true, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform());
        go->SetActive(active);
        return go;
    }
    bool Line(const std::string& text) {
        // Clearing first means that a message found afterwards belongs to this line and not to an
        // earlier refusal.
        error.clear();
        return runner.RunLine(text, error);
    }
    // Reads a field through its registered write function, so the result is the value's text form:
    // strings come back inside quotes, and that is why expectations look like "\"Goal\"". The
    // selector has to end at a component and the field has to be registered, because both are
    // dereferenced.
    std::string Field(const std::string& selector, const std::string& field) {
        ScenarioRunner::Target t;
        std::string e;
        if (!ScenarioRunner::Resolve(selector, t, e)) return "unresolved: " + e;
        return t.component->Type()->FindField(field)->write(*t.component).ToString();
    }

    // Members are destroyed in reverse order, so physics has to stay above engine: the engine is
    // given its address in SetUp and must go first.
    PhysicsModule physics;
    Engine engine;
    // Init is not called on this app; the tests build their own objects and step the engine
    // themselves.
    App app{Options{}};
    ScenarioRunner runner{app};
    std::string error;
};

TEST_F(ScenarioRunnerTest, SelectorsReachComponentsByActivityAndOnObjectsOtherSelectorsName) {
    // In scene order the probes are Hidden, Shown and Holder's Child, so #2 is the one on Shown,
    // whose target is the only one set.
    GameObject* hidden = Make("Hidden", false);
    hidden->AddComponent<RunnerProbe>();
    GameObject* shown = Make("Shown");
    auto* probe = shown->AddComponent<RunnerProbe>();
    GameObject* holder = Make("Holder");
    holder->AddComponent<RunnerMarker>();
    probe->target = holder;
    Make("Child", true, holder)->AddComponent<RunnerProbe>();

    struct Case {
        const char* selector;
        const char* object;  // null: must not resolve
        bool component;
    };
    const Case cases[] = {
        {"@RunnerProbe", "/Hidden", true},        // active or not, first in scene order
        {"@RunnerProbe#active", "/Shown", true},  // the first on an active object
        {"@RunnerProbe#2", "/Shown", true},
        {"@RunnerProbe#active.target", "/Holder", false},
        {"@RunnerProbe#2.target:RunnerMarker", "/Holder", true},
        {"@RunnerProbe#2.target/Child:RunnerProbe", "/Holder/Child", true},
        {"/Holder/Child:RunnerProbe", "/Holder/Child", true},
        {"/Shown:RunnerProbe.target", "/Holder", false},
        {"/Shown:RunnerMarker", nullptr, false},  // no such component there
        {"/Shown:NoSuchType", nullptr, false},
        {"@RunnerProbe#first", nullptr, false},
    };
    for (const Case& c : cases) {
        ScenarioRunner::Target t;
        std::string e;
        bool ok = ScenarioRunner::Resolve(c.selector, t, e);
        EXPECT_EQ(ok, c.object != nullptr) << c.selector << ": " << e;
        // A refused selector leaves no object to look at, and a row that resolved against
        // expectation has no path to compare with.
        if (!ok || !c.object) continue;
        EXPECT_EQ(t.object->Path(), c.object) << c.selector;
        // A selector that ends in a reference to an object, such as .target, gives the object with
        // no component; adding :RunnerMarker after it brings the component back.
        EXPECT_EQ(t.component != nullptr, c.component) << c.selector;
    }
    // Hidden comes before Shown in scene order, so once it is active the same selector moves from
    // Shown to Hidden.
    hidden->SetActive(true);
    ScenarioRunner::Target t;
    ASSERT_TRUE(ScenarioRunner::Resolve("@RunnerProbe#active", t, error));
    EXPECT_EQ(t.object, hidden);
}

TEST_F(ScenarioRunnerTest, CallPassesTheObjectOrComponentASelectorArgumentNames) {
    Make("Shooter")->AddComponent<RunnerProbe>();
    Make("Goal")->AddComponent<RunnerMarker>();
    Make("Other")->AddComponent<RunnerProbe>();
    // Two objects share the name Twin and only the second has a probe, which makes it the third
    // probe in the scene after Shooter and Other.
    Make("Twin");
    Make("Twin")->AddComponent<RunnerProbe>();
    ASSERT_TRUE(Line("call /Shooter Aim /Goal")) << error;
    EXPECT_EQ(Field("/Shooter:RunnerProbe", "aimedAt"), "\"Goal\"");
    ASSERT_TRUE(Line("call /Shooter Aim @RunnerMarker")) << error;
    EXPECT_EQ(Field("/Shooter:RunnerProbe", "aimedAt"), "\"Goal\"");
    // The operation takes a component here, and the second probe in scene order is the one on
    // Other.
    ASSERT_TRUE(Line("call /Shooter AimAt @RunnerProbe#2")) << error;
    EXPECT_EQ(Field("/Shooter:RunnerProbe", "aimedAt"), "\"Other:RunnerProbe\"");
    ASSERT_TRUE(Line("call /Shooter Aim null")) << error;
    EXPECT_EQ(Field("/Shooter:RunnerProbe", "aimedAt"), "\"null\"");

    EXPECT_FALSE(Line("call /Shooter Aim /Nowhere"));
    EXPECT_NE(error.find("no object at /Nowhere"), std::string::npos) << error;
    EXPECT_FALSE(Line("call /Shooter AimAt /Goal"));  // no probe there
    // The selector picks one probe, but its object's path /Twin also fits the first Twin, and the
    // call is refused with a message about more than one object.
    EXPECT_FALSE(Line("call /Shooter Aim @RunnerProbe#3"));
    EXPECT_NE(error.find("more than one object"), std::string::npos) << error;
    // A component named where a reference to an object is wanted stands for its object.
    ASSERT_TRUE(Line("call /Shooter Track @RunnerMarker")) << error;
    EXPECT_EQ(Field("/Shooter:RunnerProbe", "aimedAt"), "\"tracking Goal\"");
}

// Spawned copies share a name and a path: #N after the path tells them apart, in scene order.
TEST_F(ScenarioRunnerTest, CopiesThatShareAPathAreToldApartByTheirNumber) {
    Make("Enemy")->AddComponent<RunnerProbe>();
    // The counts differ from the start, 0 on the first copy and 2 on the second, so reading the
    // wrong copy shows at once.
    Make("Enemy")->AddComponent<RunnerProbe>()->entered = 2;
    GameObject* third = Make("Enemy");
    Make("Gun", true, third)->AddComponent<RunnerMarker>();
    ASSERT_TRUE(Line("expect-field /Enemy#2 entered 2")) << error;
    ASSERT_TRUE(Line("expect-field /Enemy#1:RunnerProbe entered 0")) << error;
    ASSERT_TRUE(Line("set /Enemy#2:RunnerProbe entered 7")) << error;
    EXPECT_EQ(Field("/Enemy#2:RunnerProbe", "entered"), "7");
    // A path without a number means the first copy, and its 0 shows that the set above touched the
    // second copy only.
    EXPECT_EQ(Field("/Enemy:RunnerProbe", "entered"), "0");
    // The number can stand in the middle of a path: only the third Enemy has a Gun below it.
    ASSERT_TRUE(Line("expect-active /Enemy#3/Gun")) << error;
    struct Case {
        const char* line;
        const char* message;
    };
    for (Case c : {Case{"expect-active /Enemy#4", "no object #4 at /Enemy"},
                   Case{"expect-active /Enemy#0", "bad selector /Enemy#0 (#N counts from 1)"},
                   Case{"expect-active /Enemy#1e308", "bad selector /Enemy#1e308"}}) {
        EXPECT_FALSE(Line(c.line)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
}

TEST_F(ScenarioRunnerTest, TeleportToAnObjectTakesItsPoseAndTriggersSeeTheBodyArrive) {
    GameObject* zone = Make("Zone");
    // The box is 2 wide, so it spans x from 19 to 21, while the mover starts at the origin with a
    // radius of 0.3. The frames before the teleport therefore cannot touch it.
    zone->transform()->localPosition = {20, 0, 5};
    zone->transform()->localRotation = Quat::Euler({0, 90, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    GameObject* mover = Make("Mover");
    mover->AddComponent<SphereCollider>()->radius = 0.3f;
    // Without gravity the body stays where it is put, so any later change of position comes from
    // the teleport or from the physics reacting to it.
    mover->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* probe = mover->AddComponent<RunnerProbe>();
    for (int i = 0; i < 3; ++i) engine.Frame(0.02);
    EXPECT_EQ(probe->entered, 0);

    ASSERT_TRUE(Line("teleport /Mover /Zone")) << error;
    EXPECT_LT(Vec3::Distance(mover->transform()->position(), Vector3(20, 0, 5)), 1e-4f);
    EXPECT_NEAR(Quat::Angle(mover->transform()->rotation(), zone->transform()->rotation()), 0.0f, 0.01f);
    // Physics has to step before the overlap is noticed. Over two frames the count must be exactly
    // 1, since staying inside is not another entry.
    for (int i = 0; i < 2; ++i) engine.Frame(0.02);
    EXPECT_EQ(probe->entered, 1);
    // A trigger does not push, so after those steps the body must still be at the zone's centre,
    // not shoved out or returned to where it was.
    EXPECT_LT(Vec3::Distance(mover->transform()->position(), Vector3(20, 0, 5)), 0.01f);

    ASSERT_TRUE(Line("teleport /Mover 1 2 3")) << error;
    EXPECT_LT(Vec3::Distance(mover->transform()->position(), Vector3(1, 2, 3)), 1e-4f);
    // Nothing in this scene carries a RunnerMarker, so there is no destination to take a pose
    // from.
    EXPECT_FALSE(Line("teleport /Mover @RunnerMarker"));
}

// Numbers beyond what a field or selector can hold were once converted regardless (a stored
// 2147483648 came back negative); a pattern that backtracks ran for minutes; a screenshot could
// be written anywhere.
TEST_F(ScenarioRunnerTest, NumbersOutOfRangePatternsAndPathsOutsideTheRunAreRefused) {
    Make("Probe")->AddComponent<RunnerProbe>();
    struct Case {
        const char* line;
        const char* message;
    };
    // The numbers sit just past different limits: 2147483648 is one more than the largest int,
    // 1e300 fits a double but not a float, which ends near 3.4e38, and 1e400 is too large even for
    // a double.
    const Case cases[] = {
        {"prefs set coins int 2147483648", "'2147483648' is not a whole number from -2147483648 to 2147483647"},
        {"prefs set coins int 2.5", "'2.5' is not a whole number"},
        {"prefs set coins int 1e400", "'1e400' is not a number"},
        {"prefs set volume float nan", "'nan' is not a number"},
        {"prefs set volume float 1e300", "'1e300' is beyond the range of a float"},
        {"expect-field @RunnerProbe#1e308 entered 0", "bad selector @RunnerProbe#1e308"},
        {"set /Probe entered[1e308] 1", "bad field entered[1e308]"},
        {"expect-active @RunnerProbe/1e308", "/Probe has no child 1e308"},
        {"teleport /Probe 1e300 0 0", "a teleport stays within 1000000 of the origin"},
        {"screenshot /tmp/anywhere.png", "a screenshot is a .png file below the current folder"},
        {"screenshot ../up.png", "a screenshot is a .png file below the current folder"},
        {"screenshot shot.sh", "a screenshot is a .png file below the current folder"},
        {"expect-log-match (a", "bad regular expression: missing )"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Line(c.line)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
    // The default 7 comes back, so none of the refused lines stored anything under coins.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
    EXPECT_TRUE(Line("prefs set coins int -2147483648")) << error;
    // Written as a subtraction because 2147483648 alone does not fit an int and the minus sign is
    // applied only afterwards.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), -2147483647 - 1);
    // The log line has no X, so the first pattern cannot match, and its nested repeats are the
    // kind that make a backtracking matcher try a huge number of splits. The second has nested
    // repeats too, but it does match and must be accepted.
    Debug::Log(std::string(5000, 'a'));
    EXPECT_FALSE(Line("expect-log-match (.*.*)*X"));
    EXPECT_TRUE(Line("expect-log-match (a*a*)*")) << error;
}

class ScenarioFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/skyguard-runner-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Opening an ofstream does not create folders, so common has to exist before a test writes
        // into it.
        fs::create_directories(dir / "common");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load reads it. Writing a name again replaces its old content.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

TEST_F(ScenarioFilesTest, IncludesExpandInPlaceRelativeToTheIncludingFile) {
    Write("main.scn", "boot\ninclude common/open.scn\nframes 2\n");
    Write("common/open.scn", "# an opening\nwait 1\ninclude more.scn\n");
    Write("common/more.scn", "frames 1\n");
    std::vector<ScenarioRunner::Line> lines;
    std::string error;
    ASSERT_TRUE(ScenarioRunner::Load((dir / "main.scn").string(), lines, error)) << error;
    std::vector<std::string> texts;
    for (auto& l : lines) texts.push_back(l.text);
    // The comment and the include lines leave nothing behind. more.scn is found beside open.scn in
    // common, and main.scn carries on with its own third line after the included ones.
    EXPECT_EQ(texts, (std::vector<std::string>{"boot", "wait 1", "frames 1", "frames 2"}));
    EXPECT_EQ(lines[2].number, 1);
    EXPECT_EQ(lines[2].includedFrom, (dir / "common/open.scn").string() + ":3");
}

TEST_F(ScenarioFilesTest, CyclesUnknownCommandsAndMissingFilesFailBeforeAnythingRuns) {
    struct Case {
        const char* main;
        const char* other;
        const char* message;
    };
    const Case cases[] = {
        {"include other.scn\n", "frames 1\ninclude main.scn\n", "include cycle main.scn -> other.scn -> main.scn"},
        {"include main.scn\n", "", "include cycle main.scn -> main.scn"},
        {"boot\ninclude other.scn\n", "frames 1\nfrmaes 2\n",
         "other.scn:2: frmaes 2\n  failed: unknown command 'frmaes'"},
        {"include gone.scn\n", "", "main.scn:1: the scenario"},
        {"include\n", "", "usage: include FILE"},
        // A scenario reads scenarios only, from its own folder down.
        {"include /etc/passwd\n", "", "main.scn:1: include /etc/passwd\n  failed: a scenario includes only .scn files"},
        {"include ../main.scn\n", "", "failed: a scenario includes only .scn files"},
        {"include other.txt\n", "", "failed: a scenario includes only .scn files"},
    };
    for (const Case& c : cases) {
        // Both files are rewritten for each row, so no row sees the include lines of the one
        // before.
        Write("main.scn", c.main);
        Write("other.scn", c.other);
        std::vector<ScenarioRunner::Line> lines;
        std::string error;
        EXPECT_FALSE(ScenarioRunner::Load((dir / "main.scn").string(), lines, error)) << c.main;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Each file including the next twice once expanded to 2^N lines; a chain 30,000 deep overflowed
// the stack. Both fail at once with the limit they passed.
TEST_F(ScenarioFilesTest, IncludeBombsAndDeepChainsStopAtTheirLimits) {
    struct Case {
        const char* what;
        const char* body;  // %d: the next file's number
        int files;
        const char* message;
    };
    // With 40 files the last one would be reached 2^39 times. In the first row each file gives one
    // line plus twice the next file's, so 1, 3, 7 and so on up to 2^40 - 1 lines for f0.
    const Case cases[] = {
        {"bomb", "frames 1\ninclude f%d.scn\ninclude f%d.scn\n", 40, "more than"},
        {"bomb of includes only", "include f%d.scn\ninclude f%d.scn\n", 40, "more than"},
        {"deep chain", "frames 1\ninclude f%d.scn\n", 30000, "includes nest deeper than 32"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.files; ++i) {
            char text[128];
            // The number is passed twice for bodies with two includes; printf ignores the extra
            // argument when the body has only one.
            std::snprintf(text, sizeof text, c.body, i + 1, i + 1);
            // The last file is a plain line, so the chain ends properly and a missing file cannot
            // be the reason for the failure.
            Write("f" + std::to_string(i) + ".scn", i + 1 < c.files ? text : "frames 1\n");
        }
        std::vector<ScenarioRunner::Line> lines;
        std::string error;
        EXPECT_FALSE(ScenarioRunner::Load((dir / "f0.scn").string(), lines, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ScenarioHeaderTest, TheFirstLineChoosesTheSceneOrAWindowUnlessTheCommandLineDid) {
    Options o;
    ScenarioRunner::ApplyHeader("# scene RobotGround\nboot\n", o);
    EXPECT_EQ(o.scene, "RobotGround");
    // A scene that is already set stands for one chosen on the command line, and the header must
    // leave it alone.
    Options given;
    given.scene = "CityView";
    ScenarioRunner::ApplyHeader("# scene RobotGround\n", given);
    EXPECT_EQ(given.scene, "CityView");
    Options w;
    ScenarioRunner::ApplyHeader("# window\n", w);
    EXPECT_TRUE(w.window);
    // The same words on the second line are an ordinary comment, so no scene is chosen.
    Options later;
    ScenarioRunner::ApplyHeader("boot\n# scene RobotGround\n", later);
    EXPECT_TRUE(later.scene.empty());
}

TEST(ScenarioCommandsTest, EveryCommandIsListedOnceWithItsArguments) {
    std::vector<std::string> names;
    for (auto& c : ScenarioRunner::Commands()) {
        EXPECT_TRUE(c.action) << c.name;
        // names holds only the commands seen so far, so a count above zero means that this name
        // was listed earlier.
        EXPECT_EQ(std::count(names.begin(), names.end(), c.name), 0) << c.name;
        names.push_back(c.name);
    }
    for (const char* n : {"include", "teleport", "call", "expect-field", "until-active", "screenshot"})
        EXPECT_NE(ScenarioRunner::FindCommand(n), nullptr) << n;
}
}
