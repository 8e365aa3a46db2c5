/*
 * Covers a rescue from three sides: trigger points loaded from a scene written as text, the swap
 * of lying for carried persons by level, and the copying of clothes onto the carried figure.
 * RescueTest moves a box onto a point, runs a few frames so that physics notices, and counts the
 * events the handlers raise; reaching the pick-up point is what activates the destination.
 * SwitchTest sets the shared level number, calls the handler and compares the objects shown with
 * their starting state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "missions/DropPerson.h"
#include "missions/FinalSpotHandler.h"
#include "missions/MissionsRegistration.h"
#include "missions/PersonSwitchingHandler.h"
#include "missions/PickUpHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneData.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/Material.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/Renderer.h"
#include "session/GameConstants.h"

namespace {
/// A pick-up point whose destination waits inactive, a drop point, and three boxes off to the
/// side: the robot, an enemy and a traffic car.
const char* kScene = R"({"objects": [
  {"name": "Pick", "transform": {"position": [0, 0, 0]}, "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
     {"type": "PickUpHandler", "finalSpot": "/Final", "mapPoint": "/PickBlip"}],
   "children": [{"name": "Ring"}, {"name": "Beam", "components": [{"type": "SkinnedMeshRenderer", "mesh": "cylinder"}]}]},
  {"name": "PickBlip"},
  {"name": "Final", "active": false, "transform": {"position": [20, 0, 0]}, "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
     {"type": "FinalSpotHandler", "mapPoint": "/FinalBlip"}],
   "children": [{"name": "Ring"}, {"name": "Beam", "components": [{"type": "SkinnedMeshRenderer", "mesh": "cylinder"}]}]},
  {"name": "FinalBlip"},
  {"name": "Drop", "transform": {"position": [-20, 0, 0]}, "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
     {"type": "DropPerson", "mapPoint": "/DropBlip"}],
   "children": [{"name": "Ring"}, {"name": "Beam", "components": [{"type": "SkinnedMeshRenderer", "mesh": "cylinder"}]}]},
  {"name": "DropBlip"},
  {"name": "Robot", "tag": "Player", "transform": {"position": [0, 0, -50]}, "components": [{"type": "BoxCollider"}]},
  {"name": "Gunman", "tag": "Enemy", "transform": {"position": [0, 0, -60]}, "components": [{"type": "BoxCollider"}]},
  {"name": "Car", "transform": {"position": [0, 0, -70]}, "components": [{"type": "BoxCollider"}]},
  {"name": "Listener"}
]})";

// The events are static and outlive a test. Subscriptions are held under the Listener object and
// removed before its scene is unloaded; left in place, their captured this would point at a
// fixture already gone.
class RescueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene names its components by type, so the types are registered before it is loaded.
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterMissionsTypes();
        engine.AddModule(&physics);
        engine.LoadSceneNow(*SceneFiles::ParseScene(kScene, "rescue.json"));
        listener = Obj("/Listener");
        PickUpHandler::OnPickingPosition.Add(listener, [this] { picked++; });
        DropPerson::OnDropingPosition.Add(listener, [this] { dropped++; });
        FinalSpotHandler::LevelCompleteHandler.Add(listener, [this] { completed++; });
        Run(0.1);
    }
    void TearDown() override {
        PickUpHandler::OnPickingPosition.RemoveAll(listener);
        DropPerson::OnDropingPosition.RemoveAll(listener);
        FinalSpotHandler::LevelCompleteHandler.RemoveAll(listener);
        engine.UnloadScene();
        engine.RemoveModule(&physics);
    }
    void Run(double seconds) {
        // Rounded to the nearest frame: 0.1 s is 5 frames, 1.75 s is 88.
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) engine.Frame(0.02);
    }
    GameObject* Obj(const std::string& path) { return engine.FindByPath(path); }
    // Puts the object on the point's centre and runs five frames, so that the overlap is noticed
    // before the caller checks anything.
    void MoveTo(const char* who, const char* where) {
        Obj(std::string("/") + who)->transform()->SetPosition(Obj(std::string("/") + where)->transform()->position());
        Run(0.1);
    }
    void Away(const char* who) {
        // Clear of the points and of the places where the others start, so a later MoveTo is a
        // fresh entry.
        Obj(std::string("/") + who)->transform()->SetPosition({0, 0, -90});
        Run(0.1);
    }
    // Reads the renderer's own switch, not whether the object is active.
    bool BeamShown(const char* point) {
        return Obj(std::string("/") + point + "/Beam")->GetComponent<SkinnedMeshRenderer>()->enabled();
    }

    PhysicsModule physics;
    Engine engine;
    GameObject* listener = nullptr;
    int picked = 0, dropped = 0, completed = 0;
};
}

// The gunman has another tag and the car none, and both pass through both points first, so what
// the robot sets off later is owed to its Player tag. Its second visits start from outside, which
// would fire a trigger again if it were not used up.
TEST_F(RescueTest, OnlyTheRobotSetsOffATriggerAndOnlyOnce) {
    for (const char* other : {"Gunman", "Car"}) {
        SCOPED_TRACE(other);
        MoveTo(other, "Pick");
        MoveTo(other, "Drop");
        Away(other);
    }
    EXPECT_EQ(picked + dropped, 0);
    EXPECT_TRUE(BeamShown("Pick"));
    EXPECT_FALSE(Obj("/Final")->activeSelf());

    MoveTo("Robot", "Pick");
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(Obj("/Final")->activeSelf());
    EXPECT_FALSE(Obj("/PickBlip")->activeSelf());
    EXPECT_FALSE(BeamShown("Pick"));
    Away("Robot");
    MoveTo("Robot", "Pick");
    EXPECT_EQ(picked, 1);

    MoveTo("Robot", "Drop");
    Away("Robot");
    MoveTo("Robot", "Drop");
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(Obj("/DropBlip")->activeSelf());
    EXPECT_FALSE(BeamShown("Drop"));
}

TEST_F(RescueTest, TheDestinationCompletesTwoSecondsAfterTheRobotArrives) {
    MoveTo("Gunman", "Final");
    MoveTo("Robot", "Final");
    EXPECT_EQ(completed, 0) << "the destination is inactive until the person is reached";
    Away("Robot");
    Away("Gunman");
    MoveTo("Robot", "Pick");
    MoveTo("Gunman", "Final");
    // Longer than the 2 s delay, so a countdown begun by the gunman, or by the robot's early
    // visit, would have shown itself.
    Run(3);
    EXPECT_EQ(completed, 0);
    MoveTo("Robot", "Final");
    EXPECT_FALSE(Obj("/FinalBlip")->activeSelf());
    // MoveTo has already used 0.1 s, so this reaches about 1.86 s of the 2, and the next 0.2 s go
    // past it. The map marker goes at arrival, the beam not until completion.
    Run(1.75);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(BeamShown("Final"));
    Run(0.2);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(BeamShown("Final"));
    Away("Robot");
    MoveTo("Robot", "Final");
    Run(3);
    EXPECT_EQ(completed, 1);
}

namespace {
// The hidden text may name two persons with a space between them, the form in which Changed()
// lists them.
struct SwitchCase {
    int level;
    const char* hidden;
    const char* shown;
};

/// Every person field points at an object of the field's name.
class SwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMissionsTypes();
        // The level is a static that other tests can see, so it is kept here and put back in
        // TearDown.
        saved = GameConstants::currentLevel;
        std::string objects, fields;
        // For level2LyingPerson this adds an object of that name and a field of that name holding
        // the path /level2LyingPerson. Each object ends in a comma, so the Switch object has to
        // come last for the text to stay valid.
        for (const char* n : kNames) {
            objects += std::string("{\"name\": \"") + n + "\"},";
            fields += std::string(", \"") + n + "\": \"/" + n + "\"";
        }
        std::string scene = "{\"objects\": [" + objects +
                            R"({"name": "Switch", "components": [{"type": "PersonSwitchingHandler")" + fields + "}]}]}";
        engine.LoadSceneNow(*SceneFiles::ParseScene(scene, "switch.json"));
        handler = engine.FindByPath("/Switch")->GetComponent<PersonSwitchingHandler>();
    }
    void TearDown() override {
        GameConstants::currentLevel = saved;
        engine.UnloadScene();
    }
    /// Lying persons shown, carried ones hidden, as a level starts.
    void Reset() {
        // The name decides: InHand means hidden at the start, anything else shown. Changed()
        // relies on the same rule, so the two must be altered together.
        for (const char* n : kNames) engine.FindByPath(std::string("/") + n)->SetActive(!std::strstr(n, "InHand"));
    }
    /// The names whose shown state differs from the start.
    std::string Changed() {
        // Gives the names in list order with spaces between, such as "level2LyingPerson
        // level2PersonInHand" after a swap on level 2, and an empty string when nothing differs.
        std::string out;
        for (const char* n : kNames) {
            bool start = !std::strstr(n, "InHand");
            if (engine.FindByPath(std::string("/") + n)->activeSelf() != start)
                out += std::string(out.empty() ? "" : " ") + n;
        }
        return out;
    }
    static constexpr const char* kNames[] = {
        "level1LyingPerson",   "level1PersonInHand",  "level2LyingPerson",   "level2PersonInHand",
        "level3LyingPerson",   "level3PersonInHand",  "level4LyingPerson",   "level4PersonInHand",
        "level5LyingPerson",   "level5PersonInHand",  "level6LyingPerson",   "level6PersonInHand",
        "level7LyingPerson",   "level7PersonInHand",  "level8LyingPerson",   "level8PersonInHand",
        "level9LyingPerson",   "level9PersonInHand",  "level13LyingPerson",  "level13PersonInHand",
        "level14LyingPerson1", "level14LyingPerson2", "level14PersonInHand", "level15LyingPerson1",
        "level15LyingPerson2", "level15PersonInHand", "level16LyingPerson1", "level16LyingPerson2",
        "level16PersonInHand"};
    Engine engine;
    PersonSwitchingHandler* handler = nullptr;
    int saved = 0;
};
}

// The number in a field's name is often not the level it serves: level 4 swaps the level5 persons,
// level 6 the level3 ones, level 10 the level1 ones. Comparing the full list of changes also
// catches a swap of somebody else.
TEST_F(SwitchTest, EachLevelSwapsItsOwnPersons) {
    const SwitchCase cases[] = {
        {2, "level2LyingPerson", "level2PersonInHand"},
        {4, "level5LyingPerson", "level5PersonInHand"},
        {6, "level3LyingPerson", "level3PersonInHand"},
        {7, "level4LyingPerson", "level4PersonInHand"},
        {8, "level6LyingPerson", "level6PersonInHand"},
        {9, "level7LyingPerson", "level7PersonInHand"},
        {10, "level1LyingPerson", "level1PersonInHand"},
        {12, "level8LyingPerson", "level8PersonInHand"},
        {13, "level9LyingPerson", "level9PersonInHand"},
        {14, "level13LyingPerson", "level13PersonInHand"},
        {15, "level14LyingPerson1 level14LyingPerson2", "level14PersonInHand"},
        {16, "level15LyingPerson1 level15LyingPerson2", "level15PersonInHand"},
        {17, "level16LyingPerson1 level16LyingPerson2", "level16PersonInHand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The handler works on the same objects in each round, so without this a case would
        // inherit the swaps of the one before.
        Reset();
        GameConstants::currentLevel = c.level;
        handler->SwitchPersons();
        EXPECT_EQ(handler->currentLevel, c.level);
        std::string expected = c.hidden;
        // Changed() lists in field order; every carried field follows its lying ones.
        EXPECT_EQ(Changed(), expected + " " + c.shown);
    }
    // These levels have nobody to swap, so the scene must stay as it started.
    for (int level : {0, 1, 3, 5, 11, 18, 21}) {
        SCOPED_TRACE(level);
        Reset();
        GameConstants::currentLevel = level;
        handler->SwitchPersons();
        EXPECT_EQ(Changed(), "");
    }
}

// Once hidden again, the carried figure is back in its starting state and drops out of the
// changes, while the lying persons stay hidden and remain listed. For level 15 that leaves
// level14LyingPerson1 and level14LyingPerson2.
TEST_F(SwitchTest, TransportLevelsTakeTheirOwnCarriedCivilianOffTheRobot) {
    for (int level : {15, 16, 17}) {
        SCOPED_TRACE(level);
        Reset();
        GameConstants::currentLevel = level;
        handler->SwitchPersons();
        handler->HidePersonInHand();
        std::string c = Changed();
        EXPECT_EQ(c.find("PersonInHand"), std::string::npos) << c;
        EXPECT_NE(c.find("LyingPerson2"), std::string::npos);
    }
}

// The lying person's parts sit deeper in the tree and partly under other names: the carried Body
// takes after Torso, and Legs after Leg. Materials are compared as pointers, so a dressed part
// must share the very same material, not one that looks alike.
TEST(CarriedLook, TheCarriedCopyWearsThePickedUpPersonsClothes) {
    Engine engine;
    RegisterRenderTypes();
    auto paint = [](const char* name) { return Material::Create(name, Color{0.5f, 0.5f, 0.5f, 1}); };
    GameObject* officer = GameObject::Create("WoundedOfficer");
    GameObject* model = engine.CreateObject("Model", officer->transform());
    GameObject* body = engine.CreateObject("Body", model->transform());
    auto addPart = [&](GameObject* parent, const char* name, std::shared_ptr<Material> m) {
        auto* r = engine.CreateObject(name, parent->transform())->AddComponent<MeshRenderer>();
        r->material = std::move(m);
        return r;
    };
    const auto navy = paint("missionNavy"), skin = paint("citySkin"), trousers = paint("cityTrousers");
    addPart(body, "Torso", navy);
    addPart(body, "Head", skin);
    addPart(engine.CreateObject("LegL", model->transform()), "Leg", trousers);
    addPart(engine.CreateObject("ArmL", model->transform()), "Arm", navy);

    GameObject* carried = GameObject::Create("PersonInHand");
    const auto shirt = paint("robotPersonShirt"), metal = paint("robotMetal");
    MeshRenderer* torso = addPart(carried, "Body", shirt);
    MeshRenderer* legs = addPart(carried, "Legs", paint("robotPersonTrousers"));
    MeshRenderer* arm = addPart(carried, "Arm", shirt);
    // Hair wears a material of the same name as Legs yet must keep it, so the material's name
    // alone cannot decide what is replaced.
    MeshRenderer* hair = addPart(carried, "Hair", paint("robotPersonTrousers"));
    MeshRenderer* shoes = addPart(carried, "Shoes", metal);

    PersonSwitchingHandler::DressLike(carried, officer);
    EXPECT_EQ(torso->material, navy);
    EXPECT_EQ(arm->material, navy);
    EXPECT_EQ(legs->material, trousers);
    EXPECT_EQ(hair->material->name, "robotPersonTrousers") << "a part the lying person lacks keeps its look";
    EXPECT_EQ(shoes->material, metal);
    PersonSwitchingHandler::DressLike(carried, nullptr);
    EXPECT_EQ(torso->material, navy) << "nobody to copy: nothing changes";
}
