/*
 * Loads scenes from JSON text and checks that UI bindings, made of a target, an operation and an
 * optional argument, reach the objects they name. UiDriver stands in for the user and returns an
 * empty string when the action worked; a Frame then follows before the test looks at what Recorder
 * noted in calls and values. Other tests find controls by what they are bound to, and check the
 * messages given for bindings that cannot work, both while loading and while invoking.
 */
#include "UiFixture.h"
#include "platform/core/SceneData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchPad.h"

namespace {

using BindingTest = UiTest;

// Shared by two tests, which depend on its paths and on the order of the bindings. A target names
// a component, as in "/Game:Recorder", or just an object, as in "/Game", whose components are then
// searched for the operation. The controls stand 300 apart so that none covers another and takes
// its clicks.
const char* kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "Recorder"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [
      {"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [100, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [
        {"target": "/Game:Recorder", "operation": "Hit"},
        {"target": "/Game:Recorder", "operation": "Count", "argument": 3},
        {"target": "/UI/Panel:GameObject", "operation": "SetActive", "argument": false}]}]},
    {"name": "Fire", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 100]},
      {"type": "Image"},
      {"type": "Button",
       "onPointerDown": [{"target": "/Game", "operation": "Flag", "argument": true}],
       "onPointerUp": [{"target": "/Game", "operation": "Flag", "argument": false}]}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [200, 40]},
      {"type": "Slider", "onValueChanged": [
        {"target": "/Game:Recorder", "operation": "Amount"},
        {"target": "/Game:Recorder", "operation": "Words", "argument": "moved"}]}]},
    {"name": "Panel", "components": [{"type": "RectTransform"}]}
  ]}
]})";

TEST_F(BindingTest, ScenesBindClicksPressesAndValueChangesToOperations) {
    engine.LoadSceneNow(*SceneFiles::ParseScene(kScene, "bindings.json"));
    auto* rec = engine.FindByPath("/Game")->GetComponent<Recorder>();
    GameObject* panel = engine.FindByPath("/UI/Panel");

    ASSERT_EQ(UiDriver::Click(engine.FindByPath("/UI/Pause")), "");
    Frame();
    // The bindings run in the order of the list. The third one acts on the panel and not on
    // Recorder, so it shows up in activeSelf below and not here.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Hit", "Count"}));
    // Hit takes no argument and adds nothing to values, which leaves the 3 from Count alone.
    EXPECT_EQ(rec->values, (std::vector<Value>{Value(3)}));
    EXPECT_FALSE(panel->activeSelf());

    // Recorder goes on collecting, so it is emptied before the next action is checked.
    rec->calls.clear();
    rec->values.clear();
    // Press and release come in separate frames and are bound separately, giving true first and
    // false afterwards.
    ASSERT_EQ(UiDriver::Press(engine.FindByPath("/UI/Fire")), "");
    Frame();
    ASSERT_EQ(UiDriver::Release(engine.FindByPath("/UI/Fire")), "");
    Frame();
    EXPECT_EQ(rec->values, (std::vector<Value>{Value(true), Value(false)}));

    // A value change passes the new value unless the binding gives its own argument.
    rec->calls.clear();
    rec->values.clear();
    ASSERT_EQ(UiDriver::Slide(engine.FindByPath("/UI/Volume"), 0.25f), "");
    Frame();
    // One slide runs both bindings: Amount has no argument and gets about 0.25, while Words gets
    // its own "moved".
    ASSERT_EQ(rec->calls, (std::vector<std::string>{"Amount", "Words"}));
    EXPECT_NEAR(rec->values[0].AsNumber(), 0.25, 1e-4);
    EXPECT_EQ(rec->values[1], Value("moved"));
}

TEST_F(BindingTest, ScenariosFindControlsByWhatTheyCall) {
    engine.LoadSceneNow(*SceneFiles::ParseScene(kScene, "bindings.json"));
    Button* pause = engine.FindByPath("/UI/Pause")->GetComponent<Button>();
    Value three(3), four(4), threeText("3"), on(true);
    EXPECT_EQ(UiDriver::FindButton("Recorder", "Hit"), pause);
    // The argument narrows the search. Left out, as in the line above, any binding of the
    // operation will do; given, it has to match, so 4 finds nothing below.
    EXPECT_EQ(UiDriver::FindButton("Recorder", "Count", &three), pause);
    EXPECT_EQ(UiDriver::FindButton("Recorder", "Count", &threeText), pause);  // as typed in a scenario
    EXPECT_EQ(UiDriver::FindButton("Recorder", "Count", &four), nullptr);
    // Fire has no onClick, so this shows that press and release bindings are searched too.
    EXPECT_EQ(UiDriver::FindButton("Recorder", "Flag", &on), engine.FindByPath("/UI/Fire")->GetComponent<Button>());
    EXPECT_EQ(UiDriver::FindBound("Recorder", "Amount"), engine.FindByPath("/UI/Volume")->GetComponent<Slider>());

    // A control that a user could not click must not be found, and the reason names its path so
    // that a failed scenario can be understood.
    pause->interactable = false;
    std::string why;
    EXPECT_EQ(UiDriver::FindButton("Recorder", "Hit", nullptr, &why), nullptr);
    EXPECT_EQ(why, "the button that calls Recorder.Hit (/UI/Pause) is not interactable");
    EXPECT_EQ(UiDriver::FindButton("Recorder", "Nothing", nullptr, &why), nullptr);
    EXPECT_EQ(why, "no active button calls Recorder.Nothing");

    // Scenarios read bindings back as scene data.
    const FieldInfo* f = pause->Type()->FindField("onClick");
    // write goes from the component to data: it returns the field as the Value a scene file would
    // hold, here a list with one entry for each of the three onClick bindings.
    Value v = f->write(*pause);
    ASSERT_TRUE(v.IsList());
    ASSERT_EQ(v.AsList().size(), 3u);
    EXPECT_EQ(*v.AsList()[1].Get("operation"), Value("Count"));
    EXPECT_EQ(*v.AsList()[1].Get("argument"), Value(3));
}

// The cases cover an unknown operation, with and without a named component, a missing object, a
// misspelt key and a missing target. All of them must fail while the scene loads, before a click
// could reveal them.
TEST_F(BindingTest, ABindingToNothingFailsTheLoadNamingTheField) {
    struct Case {
        const char* binding;
        const char* message;
    };
    const Case cases[] = {
        {R"({"target": "/Game:Recorder", "operation": "Fly"})", "Recorder has no operation Fly"},
        {R"({"target": "/Nobody:Recorder", "operation": "Hit"})", "\"/Nobody:Recorder\" resolves to nothing"},
        {R"({"target": "/Game", "operation": "Fly"})", "no component there has an operation Fly"},
        {R"({"target": "/Game:Recorder", "operation": "Hit", "arg": 1})", "unknown key \"arg\""},
        {R"({"operation": "Hit"})", "needs a \"target\""},
    };
    for (const Case& c : cases) {
        // The binding is spliced into the onClick list of B. Game is there with its Recorder, so
        // the binding is the one thing wrong with the scene.
        std::string scene = std::string(R"({"objects": [{"name": "Game", "components": [{"type": "Recorder"}]},
            {"name": "B", "components": [{"type": "Button", "onClick": [)") +
                            c.binding + "]}]}]}";
        try {
            engine.LoadSceneNow(*SceneFiles::ParseScene(scene, "broken.json"));
            // Reached only if the load did not throw. ADD_FAILURE does not stop the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.binding << " loaded";
        } catch (const SceneLoadError& e) {
            std::string m = e.what();
            // The message leads from the file to the object to the field, so the faulty entry can
            // be found in a large scene.
            EXPECT_NE(m.find("broken.json: /B: Button.onClick"), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

TEST_F(BindingTest, EveryControlLoadsFromSceneData) {
    const char* scene = R"({"objects": [{"name": "Game", "components": [{"type": "Recorder"}]},
      {"name": "UI", "components": [{"type": "Canvas", "sortingOrder": 2}, {"type": "CanvasGroup", "alpha": 0.5}],
       "children": [
        {"name": "Title", "components": [{"type": "RectTransform"},
          {"type": "Text", "text": "Héros", "style": "Title", "alignment": "UpperLeft", "color": "#FFB020"}]},
        {"name": "Timer", "components": [{"type": "RectTransform"},
          {"type": "Image", "sprite": "pill", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.4}]},
        {"name": "Map", "components": [{"type": "RectTransform"}, {"type": "RawImage", "texture": "white"}]},
        {"name": "Age", "components": [{"type": "RectTransform"},
          {"type": "Dropdown", "options": ["Age", "18"], "value": 1,
           "onValueChanged": [{"target": "/Game:Recorder", "operation": "Count"}]}]},
        {"name": "Name", "components": [{"type": "RectTransform"},
          {"type": "InputField", "placeholder": "Name", "characterLimit": 12,
           "onEndEdit": [{"target": "/Game:Recorder", "operation": "Words"}]}]},
        {"name": "Terms", "components": [{"type": "RectTransform"},
          {"type": "Toggle", "graphic": "/UI/Terms/Check:Image"}],
         "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
        {"name": "Stick", "components": [{"type": "RectTransform"},
          {"type": "Joystick", "knob": "/UI/Stick/Knob:RectTransform", "movementRange": 60}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]},
        {"name": "Pad", "components": [{"type": "RectTransform"}, {"type": "TouchPad", "mode": "Offset"}]}
      ]}]})";
    engine.LoadSceneNow(*SceneFiles::ParseScene(scene, "all.json"));
    auto* title = engine.FindByPath("/UI/Title")->GetComponent<Text>();
    EXPECT_EQ(title->text, "Héros");
    EXPECT_EQ(title->style, TextStyle::Title);
    EXPECT_EQ(title->alignment, TextAnchor::UpperLeft);
    auto* timer = engine.FindByPath("/UI/Timer")->GetComponent<Image>();
    // Compares with the sprite looked up by name, so the string in the data must have become that
    // very sprite.
    EXPECT_EQ(timer->sprite, Sprite::Get("pill"));
    EXPECT_EQ(timer->fillMethod, FillMethod::Radial360);
    EXPECT_TRUE(engine.FindByPath("/UI/Map")->GetComponent<RawImage>()->texture);
    EXPECT_EQ(engine.FindByPath("/UI/Age")->GetComponent<Dropdown>()->options.size(), 2u);
    // The graphic is a child of the object that refers to it, so such a reference can be resolved
    // only once the children exist.
    EXPECT_EQ(engine.FindByPath("/UI/Terms")->GetComponent<Toggle>()->graphic.get(),
              engine.FindByPath("/UI/Terms/Check")->GetComponent<Image>());
    EXPECT_EQ(engine.FindByPath("/UI/Stick")->GetComponent<Joystick>()->knob.get(),
              engine.FindByPath("/UI/Stick/Knob")->GetComponent<RectTransform>());
    EXPECT_EQ(engine.FindByPath("/UI/Pad")->GetComponent<TouchPad>()->mode, TouchPadMode::Offset);
    // The binding sits in onEndEdit, so the search goes beyond clicks and value changes.
    EXPECT_EQ(UiDriver::FindBound("Recorder", "Words"), engine.FindByPath("/UI/Name")->GetComponent<InputField>());
    // Runs one frame with all these controls alive, so that one failing in its first update is
    // noticed.
    Frame();

    // The 6 characters replaced are pill with its two quotes. An unknown sprite name has to fail
    // the load and not leave an image without a sprite.
    std::string bad = std::string(scene).replace(std::string(scene).find("\"pill\""), 6, "\"pil\"");
    EXPECT_THROW(engine.LoadSceneNow(*SceneFiles::ParseScene(bad, "bad.json")), SceneLoadError);
}

TEST_F(BindingTest, AMissingArgumentIsLoggedNotThrown) {
    std::vector<std::string> log;
    // The listener refers to the local log, so it is removed before the ASSERT below, which may
    // leave the function early.
    int id = Debug::AddListener([&](const std::string& line) { log.push_back(line); });
    GameObject* game = GameObject::Create("Game");
    game->AddComponent<Recorder>();
    // The event is put together by hand, so it skips the checks made when a scene loads, and the
    // mistake appears only at Invoke.
    UiEvent e;
    UiBinding b;
    b.target = "/Game:Recorder";
    b.operation = "Count";
    e.bindings.push_back(b);
    // Neither the binding nor the caller gives a value here, though Count needs one.
    e.Invoke();
    Value word("many");
    // Now there is a value, but a string where Count takes a number, which is reported with a
    // different message.
    e.Invoke(&word);
    Debug::RemoveListener(id);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "UI binding /Game:Recorder.Count: the operation needs an argument");
    EXPECT_EQ(log[1], "UI binding /Game:Recorder.Count: expected a number, found a string");
    // Both calls were dropped before reaching the component, so nothing ran with a made-up
    // argument.
    EXPECT_TRUE(game->GetComponent<Recorder>()->calls.empty());
}

}
