/*
 * Checks when an engine calls a behaviour's hooks and what switching, destroying or moving objects
 * does to them. Recorder behaviours and StepRecorder modules append to one shared list, which a
 * test then compares with the exact order it expects. GameObject::Create is given no engine, yet
 * the objects it makes are run and counted by the fixture's engine. Tests advance time by calling
 * Frame with a length in seconds, often a multiple or half of the 0.02 s fixed step. Later tests
 * cover lookup, transforms and events; Talker's event is static, so the tests that use it clear it
 * first and last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace {
// Entries stay in call order: an object's name and a hook, as in "P.Awake", or a module's name and
// a phase, as in "ui.Draw". The list outlives a single test, so SetUp has to empty it.
std::vector<std::string> calls;

/// Records every hook it receives, tagged with its object's name.
class Recorder : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (recordUpdates) Note("Update");
    }
    void FixedUpdate() override {
        if (recordUpdates) Note("FixedUpdate");
    }
    void LateUpdate() override {
        if (recordUpdates) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& hook) { calls.push_back(name() + "." + hook); }
    // Off by default so that tests about activation or destruction can run frames without the
    // per-frame hooks filling the list. It is read at each call, so setting it after AddComponent
    // still catches the first frame.
    bool recordUpdates = false;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    // The test library builds a new fixture for each test, so no objects or carried time pass from
    // one test to the next. As a member it also outlives the locals of a test body.
    Engine engine;
};

TEST_F(LifecycleTest, ActivationRunsAwakeAndOnEnableAtOnceForActiveChildrenInOrder) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* hidden = GameObject::Create("H");
    for (GameObject* go : {a, b, hidden}) go->transform()->SetParent(parent->transform());
    hidden->SetActive(false);
    // The recorders are added while the parent is off, so neither Awake nor OnEnable may run yet,
    // even for A and B, whose own switches are on.
    for (GameObject* go : {parent, a, b, hidden}) go->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());

    // Activation goes down the tree parent first and finishes one object, Awake then OnEnable,
    // before it goes to the next. H keeps its own switch off, so turning the parent on does not
    // reach it.
    parent->SetActive(true);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"P.Awake", "P.OnEnable", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"P.OnDisable", "A.OnDisable", "B.OnDisable"}));
    calls.clear();
    parent->SetActive(true);  // Awake only the first time
    EXPECT_EQ(calls, (std::vector<std::string>{"P.OnEnable", "A.OnEnable", "B.OnEnable"}));
}

/// Switches other objects on or off from its own OnDisable, as a menu's backdrop does.
class Switcher : public Behaviour {
public:
    // Runs in the middle of the engine's own pass over the hierarchy, so these calls change
    // siblings that the pass has still to visit or has just dealt with.
    void OnDisable() override {
        if (off) off->SetActive(false);
        if (on) on->SetActive(true);
    }
    GameObject* off = nullptr;
    GameObject* on = nullptr;
};

TEST_F(LifecycleTest, ObjectsSwitchedFromAnOnDisableWhileTheirAncestorGoesOffFollowIt) {
    // Root > (S with the switcher, City > Chunk, Flat): the root going off runs S's OnDisable,
    // which turns City off (already passed over by the root's own pass) and Flat on.
    GameObject* root = GameObject::Create("Root");
    GameObject* s = GameObject::Create("S");
    GameObject* city = GameObject::Create("City");
    GameObject* chunk = GameObject::Create("Chunk");
    GameObject* flat = GameObject::Create("Flat");
    s->transform()->SetParent(root->transform());
    city->transform()->SetParent(root->transform());
    chunk->transform()->SetParent(city->transform());
    flat->transform()->SetParent(root->transform());
    flat->SetActive(false);
    auto* switcher = s->AddComponent<Switcher>();
    switcher->off = city;
    switcher->on = flat;
    // Chunk is active here, so its recorder wakes at once and counts as live. Flat's recorder,
    // added next, stays asleep because Flat is off.
    auto* chunkHooks = chunk->AddComponent<Recorder>();
    flat->AddComponent<Recorder>();
    const size_t liveBefore = engine.LiveBehaviourCount();
    calls.clear();

    // Chunk must hear OnDisable exactly once, although both City and Root go off above it. Flat's
    // own switch ends up on, but its ancestor is off, so its recorder must stay silent: no Awake
    // and no OnEnable.
    root->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"Chunk.OnDisable"}));
    EXPECT_FALSE(chunkHooks->isActiveAndEnabled());
    EXPECT_EQ(engine.LiveBehaviourCount(), liveBefore - 2);  // the switcher and the chunk's

    // Destroying the inactive hierarchy leaves nothing behind among the live behaviours.
    Object::Destroy(root);
    engine.Frame(0.02);
    EXPECT_EQ(engine.LiveBehaviourCount(), 0u);
    calls.clear();
    // A new object in the same engine shows that the frame lists are still sound: its hooks run
    // once each, with no entry from the destroyed hierarchy among them.
    root = GameObject::Create("Root2");
    root->AddComponent<Recorder>()->recordUpdates = true;
    engine.Frame(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"Root2.Awake", "Root2.OnEnable", "Root2.Start", "Root2.FixedUpdate",
                                               "Root2.Update", "Root2.LateUpdate"}));
}

TEST_F(LifecycleTest, FrameOrderAndStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Recorder>();
    r->recordUpdates = true;
    calls.clear();
    // One frame of 0.02 s holds exactly one fixed step. Awake and OnEnable already ran inside
    // AddComponent and were cleared from the list, so Start comes first here, ahead even of
    // FixedUpdate.
    engine.Frame(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
    calls.clear();
    engine.Frame(0.01);  // half a fixed step: no FixedUpdate this frame
    EXPECT_EQ(calls, (std::vector<std::string>{"R.Update", "R.LateUpdate"}));
}

/// A module that records its steps, each declared with a phase and a place.
class StepRecorder : public EngineModule {
public:
    // One module may take several slots, in different phases; ui below has one in Draw and one in
    // Input.
    StepRecorder(std::string name, std::vector<std::pair<FramePhase, int>> slots)
        : name_(std::move(name)), slots_(std::move(slots)) {}
    std::vector<FrameStep> Steps() override {
        std::vector<FrameStep> out;
        for (auto [phase, place] : slots_) {
            std::string label = name_ + "." + FramePhaseName(phase);
            // The label is captured by value because the engine calls the step long after this
            // loop's local string is gone.
            out.push_back({phase, place, label, [label] { calls.push_back(label); }});
        }
        return out;
    }

private:
    std::string name_;
    std::vector<std::pair<FramePhase, int>> slots_;
};

// Within a phase the lower place runs first: ui at Draw 0 comes before renderer at Draw 10, though
// renderer joins first. The same holds for devices at Input 0, which joins last and still runs
// before ui at Input 10.
TEST_F(LifecycleTest, ModulesRunInTheirDeclaredPhaseAndPlaceWhateverOrderTheyJoinIn) {
    StepRecorder draw("renderer", {{FramePhase::Draw, 10}});
    StepRecorder ui("ui", {{FramePhase::Draw, 0}, {FramePhase::Input, 10}});
    StepRecorder early("devices", {{FramePhase::Input, 0}});
    StepRecorder sim("sim", {{FramePhase::Physics, 0},
                             {FramePhase::Navigation, 0},
                             {FramePhase::Tweens, 0},
                             {FramePhase::Animation, 0},
                             {FramePhase::Effects, 0},
                             {FramePhase::Services, 0},
                             {FramePhase::Audio, 0}});
    for (EngineModule* m : std::initializer_list<EngineModule*>{&draw, &ui, &sim, &early}) engine.AddModule(m);
    GameObject::Create("R")->AddComponent<Recorder>()->recordUpdates = true;
    calls.clear();
    // Physics belongs to the fixed step, so the frame must be long enough for one; 0.02 s gives
    // exactly one, and sim.Physics appears once, right after R.FixedUpdate.
    engine.Frame(0.02);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"devices.Input", "ui.Input", "R.Start", "R.FixedUpdate", "sim.Physics",
                                        "R.Update", "sim.Navigation", "sim.Tweens", "sim.Animation", "sim.Effects",
                                        "sim.Services", "R.LateUpdate", "sim.Audio", "ui.Draw", "renderer.Draw"}));
    // The text names the engine's own stages too, such as Start, routines and destroys, and lists
    // a phase's modules in brackets in the order they run.
    EXPECT_EQ(engine.FrameOrder(),
              "Frame order: Input [devices.Input, ui.Input], Start, fixed steps (FixedUpdate, Physics [sim.Physics]), "
              "Update, routines, Navigation [sim.Navigation], Tweens [sim.Tweens], Animation [sim.Animation], "
              "Effects [sim.Effects], Services [sim.Services], LateUpdate, destroys, scene load, Audio [sim.Audio], "
              "Draw [ui.Draw, renderer.Draw]");
    engine.RemoveModule(&ui);
    calls.clear();
    engine.Frame(0.01);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ui.Draw"), 0);
    // The modules are locals of this test while the engine is a fixture member that outlives them,
    // so they are taken out before their scope ends.
    for (EngineModule* m : std::initializer_list<EngineModule*>{&draw, &sim, &early}) engine.RemoveModule(m);
}

TEST_F(LifecycleTest, FixedStepsFollowTheScaledClockAndAreCapped) {
    struct Counter : Behaviour {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    // 0.1 s divided by the 0.02 s step gives five steps.
    engine.Frame(0.1);
    EXPECT_EQ(c->fixed, 5);
    Time::SetTimeScale(0.5f);
    engine.Frame(0.1);
    EXPECT_EQ(c->fixed, 5 + 2);  // 0.05 s of scaled time: two and a half steps, the half carried
    // The scale is set through a static call, so it is put back to normal before the next
    // measurement.
    Time::SetTimeScale(1.0f);
    c->fixed = 0;
    // A third of a second holds 0.333 / 0.02 = 16.7 steps, so 16 whole ones. With the 0.01 s
    // carried from the frame before, it is 0.343 / 0.02 = 17.2, so 17. The two checks accept
    // either.
    engine.Frame(5.0);  // a long stall simulates at most a third of a second
    EXPECT_LE(c->fixed, 17);
    EXPECT_GE(c->fixed, 16);
}

TEST_F(LifecycleTest, DisabledBeforeStartStartsWhenEnabledAgain) {
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Recorder>();
    // Awake has already run, but Start waits for the first frame in which the behaviour is
    // enabled. Disabling only postpones it, and it must then run once.
    r->SetEnabled(false);
    engine.Frame(0.016);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "R.Start"), 0);
    r->SetEnabled(true);
    engine.Frame(0.016);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "R.Start"), 1);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameOrAfterDelayAndClearsRefs) {
    GameObject* go = GameObject::Create("R");
    go->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(go->transform());
    child->AddComponent<Recorder>();
    Ref<GameObject> ref(go);
    Ref<GameObject> childRef(child);
    // Lets the pending Start calls happen now, so that the list cleared below holds only what
    // destruction causes.
    engine.Frame(0.01);
    calls.clear();

    // Two frames of 0.25 s add up to exactly 0.5, since both numbers are exact in binary. The
    // object therefore survives the first frame and goes at the end of the second.
    Object::Destroy(go, 0.5);
    engine.Frame(0.25);
    EXPECT_TRUE(ref);
    engine.Frame(0.25);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // The child goes with its parent. The whole tree is disabled first, and only then does
    // OnDestroy run, parent before child both times.
    EXPECT_EQ(calls, (std::vector<std::string>{"R.OnDisable", "C.OnDisable", "R.OnDestroy", "C.OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    // Destroying a component takes only that component: after the frame its Ref is empty and
    // GetComponent finds nothing, while the object and its transform remain.
    Object::Destroy(r);
    engine.Frame(0.016);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(LifecycleTest, FindsByTagAndNameSkipInactiveObjectsInSceneOrder) {
    GameObject* a = GameObject::Create("Robot");
    a->tag = "Player";
    GameObject* b = GameObject::Create("Other");
    b->tag = "Player";
    GameObject* c = GameObject::Create("Hidden");
    c->tag = "Player";
    c->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(GameObject::Find("Robot"), a);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    // Lookup by path does reach inactive objects, unlike the finds by name and tag above.
    EXPECT_EQ(engine.FindByPath("/Hidden"), c);
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPoseWhenReparented) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    GameObject* child = GameObject::Create("C");
    child->transform()->SetPosition({10, 0, 5});
    // The world position stays, so the local one must change. The parent's quarter turn takes +x
    // to -z, so the world offset (0, 0, 5) becomes the local position (-5, 0, 0).
    child->transform()->SetParent(parent->transform());
    Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // Turning +90 degrees about y turns forward (+z) to the right (+x).
    Vector3 f = parent->transform()->forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
}

TEST_F(LifecycleTest, SetParentRefusesACycleAndSaysSo) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->transform()->SetParent(a->transform());
    std::vector<std::string> lines;
    // The listener writes to a local of this test, so it has to be removed before the test ends.
    int listener = Debug::AddListener([&](const std::string& l) { lines.push_back(l); });
    a->transform()->SetParent(b->transform());
    // Being its own parent is the shortest cycle and has its own wording in the log.
    a->transform()->SetParent(a->transform());
    Debug::RemoveListener(listener);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SetParent: /A cannot go under /A/B, one of its own children; it stays where it is",
                         "SetParent: /A cannot go under /A, itself; it stays where it is"}));
}

TEST(MathTest, EulerRoundTripsAndFollowsZXYOrder) {
    struct Case {
        Vector3 euler;
    };
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{80, 200, 350}, Vector3{0, 270, 0}, Vector3{330, 45, 5}}) {
        Quaternion q = Quat::Euler(e);
        Quaternion back = Quat::Euler(Quat::EulerAngles(q));
        // The angles may come back as different numbers for the same rotation, so rotations are
        // compared instead. q and -q are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // Shows the order of turns. Pitch first takes forward from +z to -y, and the turn about y
    // leaves it there. The other way round, forward would go to +x and stay, giving y = 0.
    Quaternion q = Quat::Euler(90, 90, 0);  // pitch down, then turn right
    Vector3 f = q * Vec3::forward;
    EXPECT_NEAR(f.y, -1, 1e-5);
    Vector3 r = q * Vec3::right;
    EXPECT_NEAR(r.z, -1, 1e-5);
}

class Talker {
public:
    using Said = Event<int>;
    // One event shared by all tests in the process, so a listener left on it would still be there
    // for the next test.
    static inline Said OnSaid;
};

class Listener : public Behaviour {
public:
    void OnEnable() override { Talker::OnSaid.Add(this, &Listener::Heard); }
    // Takes off the same pair of object and method that OnEnable added, so a listener that is
    // switched on and off repeatedly is registered at most once.
    void OnDisable() override { Talker::OnSaid.Remove(this, &Listener::Heard); }
    void Heard(int v) { heard.push_back(v); }
    std::vector<int> heard;
};

TEST_F(LifecycleTest, EventsFollowEnableAndDropDestroyedListeners) {
    Talker::OnSaid.Clear();
    Talker::OnSaid.Raise(1);  // nobody listens: nothing happens
    GameObject* go = GameObject::Create("L");
    auto* l = go->AddComponent<Listener>();
    Talker::OnSaid.Raise(2);
    go->SetActive(false);
    Talker::OnSaid.Raise(3);
    go->SetActive(true);
    Talker::OnSaid.Raise(4);
    // 1 was raised before the listener existed and 3 while its object was off, so only 2 and 4
    // arrive.
    EXPECT_EQ(l->heard, (std::vector<int>{2, 4}));

    // A listener that forgets to remove itself is dropped when destroyed.
    struct Forgetful : Behaviour {
        int n = 0;
        void OnEnable() override { Talker::OnSaid.Add(this, &Forgetful::Heard); }
        void Heard(int) { ++n; }
    };
    GameObject* f = GameObject::Create("F");
    f->AddComponent<Forgetful>();
    // Two listeners: l, enabled again above, and the forgetful one. Destroying F leaves just l.
    EXPECT_EQ(Talker::OnSaid.ListenerCount(), 2u);
    Object::Destroy(f);
    engine.Frame(0.016);
    EXPECT_EQ(Talker::OnSaid.ListenerCount(), 1u);
    Talker::OnSaid.Raise(5);
    Talker::OnSaid.Clear();
}

TEST_F(LifecycleTest, EventRaiseUsesASnapshot) {
    Talker::OnSaid.Clear();
    GameObject* go = GameObject::Create("L");
    auto* l = go->AddComponent<Listener>();
    GameObject* go2 = GameObject::Create("L2");
    // The first listener disables the second while the event runs; the second is still called.
    Talker::OnSaid.Add(go, [&](int) { go2->SetActive(false); });
    // Added after the lambda so that it is called later in the same raise. Its OnDisable takes it
    // off the event before its turn comes, yet the raise must still reach it.
    auto* l2 = go2->AddComponent<Listener>();
    Talker::OnSaid.Raise(7);
    EXPECT_EQ(l->heard, (std::vector<int>{7}));
    EXPECT_EQ(l2->heard, (std::vector<int>{7}));
    // The lambda refers to a local of this test, so it must not stay on the static event.
    Talker::OnSaid.Clear();
}
}

namespace {
TEST_F(LifecycleTest, FocusChangesReachEveryEnabledBehaviour) {
    struct Focus : Behaviour {
        std::vector<bool> seen;
        void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
    };
    auto* on = GameObject::Create("On")->AddComponent<Focus>();
    auto* off = GameObject::Create("Off")->AddComponent<Focus>();
    // Disabling the behaviour itself, with its object still active, is enough to keep focus
    // messages away.
    off->SetEnabled(false);
    engine.BroadcastFocus(false);
    engine.BroadcastFocus(true);
    EXPECT_EQ(on->seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(off->seen.empty());
}
}
