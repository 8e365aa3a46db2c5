/*
 * Drives widgets with synthetic input and checks what they hold, show and announce. A test builds
 * elements under the fixture's canvas, may attach Watch to a control's event, then acts through
 * UiDriver or injects raw touches, keys and text into Input. Injected input is judged after
 * Frame() has run, so the order is inject, Frame, check. UiDriver acts on a given object and
 * answers with a message when it cannot, while a raw touch goes to whatever lies under its point.
 * A touch number stands for one finger, so a later Move or Up continues that finger's press.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchPad.h"

namespace {

using WidgetTest = UiTest;

/// Records every value a control notifies.
std::vector<Value>* Watch(UiEvent& e, GameObject* owner) {
    // The listener holds this raw pointer, so the vector must outlive both the control and the
    // test body. A notification without a value is stored as a default Value, which keeps the
    // count of entries equal to the count of notifications.
    auto* seen = new std::vector<Value>();
    e.AddListener(owner, [seen](const Value* v) { seen->push_back(v ? *v : Value()); });
    // Owns the vectors until the process ends. Growing this list moves the unique_ptrs but not the
    // vectors they point to, so pointers handed out earlier stay valid.
    static std::vector<std::unique_ptr<std::vector<Value>>> keep;
    keep.emplace_back(seen);
    return seen;
}

TEST_F(WidgetTest, SliderFollowsPressesAndDragsWithinItsRange) {
    GameObject* go = Element("Music", canvas, {0, 0}, {400, 40});
    auto* s = go->AddComponent<Slider>();
    s->minValue = 10;
    s->maxValue = 20;
    s->value = 10;
    auto* seen = Watch(s->onValueChanged, go);

    ASSERT_EQ(UiDriver::Slide(go, 17.5f), "");
    Frame();
    EXPECT_NEAR(s->value, 17.5f, 1e-4);
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_NEAR((*seen)[0].AsNumber(), 17.5, 1e-4);

    // Dragging past the end stops at the maximum; whole numbers round.
    s->wholeNumbers = true;
    // The slider itself supplies the window point for 12, so the press does not depend on how the
    // track is laid out inside the element.
    Vector2 start;
    ASSERT_TRUE(s->WindowPointFor(12, start));
    Input::InjectTouch(1, PointerEventType::Down, start);
    Frame();
    EXPECT_EQ(s->value, 12.0f);
    // Move and Up are injected before the same Frame, so the slider has to take the last position
    // even though the finger is gone by the end of that frame. 1000 pixels is far more than the
    // 400 wide control, hence the stop at 20.
    Input::InjectTouch(1, PointerEventType::Move, start + Vector2(1000, 0));
    Input::InjectTouch(1, PointerEventType::Up, start + Vector2(1000, 0));
    Frame();
    EXPECT_EQ(s->value, 20.0f);

    // Children set as fill and handle follow the value.
    GameObject* fill = Element("Fill", go, {0, 0}, {0, 0});
    s->fillRect = fill->GetComponent<RectTransform>();
    // 15 in the range 10 to 20 is (15 - 10) / 10 = 0.5, so the fill's right anchor moves to 0.5
    // and its width becomes half of 400, which is 200.
    s->SetValue(15);
    Frame();
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 0.5f);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->WindowRect().width, 200, 1e-3);
}

TEST_F(WidgetTest, DropdownOpensAListAndChoosingAnItemClosesIt) {
    GameObject* go = Element("Age", canvas, {0, 100}, {300, 50});
    auto* d = go->AddComponent<Dropdown>();
    d->options = {"Age", "18", "30", "50"};
    auto* seen = Watch(d->onValueChanged, go);

    // Options are counted from zero, so 2 picks "30". The choice must produce one notification
    // that carries the index, not the text.
    ASSERT_EQ(UiDriver::Choose(go, 2), "");
    Frame();
    EXPECT_EQ(d->value, 2);
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(*seen, (std::vector<Value>{Value(2)}));
    // Four options give the indexes 0 to 3, so 4 is the first one out of range and tests the exact
    // boundary.
    EXPECT_EQ(UiDriver::Choose(go, 4), "/Canvas/Age has no option 4 (it has 4)");

    // An open list covers everything; a press elsewhere closes it and reaches nothing else.
    GameObject* other = Element("Other", canvas, {0, -250}, {100, 100});
    other->AddComponent<Image>();
    int clicks = 0;
    other->AddComponent<Button>()->onClick.AddListener(other, [&] { ++clicks; });
    Tap(Center(go));
    Frame();
    ASSERT_TRUE(d->expanded());
    // The driver refuses a covered target and names what covers it. The raw Tap that follows has
    // no such check, so it shows what a real press at that point does: it closes the list and the
    // button's click count stays 0.
    EXPECT_EQ(UiDriver::Click(other), "/Canvas/Other is covered by the open list of /Canvas/Age");
    Tap(Center(other));
    Frame();
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(d->value, 2);
}

TEST_F(WidgetTest, ToggleFlipsAndShowsItsCheckMark) {
    GameObject* go = Element("Terms", canvas, {0, 0}, {40, 40});
    auto* t = go->AddComponent<Toggle>();
    GameObject* check = Element("Check", go, {0, 0}, {30, 30});
    t->graphic = check->AddComponent<Image>();
    auto* seen = Watch(t->onValueChanged, go);
    // One frame lets the toggle bring its mark in line with isOn. The mark is judged by the
    // Image's enabled flag, not by whether its object is active.
    Frame();
    EXPECT_FALSE(check->GetComponent<Image>()->enabled());
    ASSERT_EQ(UiDriver::Flip(go), "");
    Frame();
    EXPECT_TRUE(t->isOn);
    EXPECT_TRUE(check->GetComponent<Image>()->enabled());
    ASSERT_EQ(UiDriver::Flip(go), "");
    Frame();
    EXPECT_FALSE(t->isOn);
    // Two flips must leave exactly two entries, in order and carrying the new state.
    EXPECT_EQ(*seen, (std::vector<Value>{Value(true), Value(false)}));
}

TEST_F(WidgetTest, InputFieldTakesTypedTextAtTheCaretAndEndsTheEdit) {
    GameObject* go = Element("Email", canvas, {0, 0}, {400, 50});
    auto* f = go->AddComponent<InputField>();
    f->text = "old@mail";
    auto* changed = Watch(f->onValueChanged, go);
    auto* ended = Watch(f->onEndEdit, go);

    // Typing through the driver replaces "old@mail" instead of adding to it and also ends the
    // edit, so onEndEdit fires once and focus is gone. For onValueChanged the test compares just
    // the last entry, leaving open how many changes are announced on the way.
    ASSERT_EQ(UiDriver::Type(go, "jürgen@köln.de"), "");
    Frame();
    EXPECT_EQ(f->text, "jürgen@köln.de");
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(*ended, (std::vector<Value>{Value("jürgen@köln.de")}));
    EXPECT_EQ(changed->back(), Value("jürgen@köln.de"));

    // Editing keys work on characters, not bytes; the limit counts characters.
    f->characterLimit = 6;
    Tap(Center(go));
    Frame();
    ASSERT_TRUE(f->isFocused());
    Input::TapKey("Home");
    Input::TapKey("Delete");
    Input::TapKey("Right");
    Input::TapKey("Backspace");
    Frame();
    EXPECT_EQ(f->text, "rgen@köln.de");
    // "é" uses one of the 6 allowed characters, so five of the six injected ones fit and "!" is
    // dropped. The result is 6 characters but 9 bytes in UTF-8, and the caret position is expected
    // as 6.
    f->SetText("é");
    Input::TapKey("End");
    Input::InjectText("ñandú!");
    Frame();
    EXPECT_EQ(f->text, "éñandú");
    EXPECT_EQ(f->caretPosition(), 6);

    // A press elsewhere ends the edit too.
    ended->clear();
    Tap({50, 50});
    Frame();
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(*ended, (std::vector<Value>{Value("éñandú")}));
    // Text that arrives after the edit has ended must not reach the field.
    Input::InjectText("x");
    Frame();
    EXPECT_EQ(f->text, "éñandú");
}

TEST_F(WidgetTest, JoystickWritesItsAxesAndReleaseLetsGo) {
    GameObject* go = Element("Joystick", canvas, {-400, -150}, {200, 200});
    auto* j = go->AddComponent<Joystick>();
    GameObject* knob = Element("Knob", go, {0, 0}, {80, 80});
    j->knob = knob->GetComponent<RectTransform>();
    Vector2 c = Center(go);

    // The stick is 200 wide, so its radius is 100 and an offset of 100 gives a full axis of 1.
    Input::InjectTouch(1, PointerEventType::Down, c + Vector2(100, 0));  // right edge
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-4);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0, 1e-4);
    EXPECT_NEAR(knob->GetComponent<RectTransform>()->anchoredPosition.x, 100, 1e-3);
    // Window y grows downwards while the axis grows upwards, so -50 pixels reads as +0.5.
    Input::InjectTouch(1, PointerEventType::Move, c + Vector2(0, -50));  // half way up
    Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-4);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-4);
    // The offset is cut to length 1 along its direction, not per axis: (-300, -300) becomes 0.707
    // left and 0.707 up, not a full 1 on both.
    Input::InjectTouch(1, PointerEventType::Move, c + Vector2(-300, -300));  // far out: clamped to the rim
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(Input::GetAxis("Vertical"), std::sqrt(0.5f), 1e-4);

    // Released from code while the finger stays: rest, and the finger no longer moves it.
    j->Release();
    // Read without a Frame in between, because Release has to take effect at once.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::InjectTouch(1, PointerEventType::Move, c + Vector2(80, 0));
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::InjectTouch(1, PointerEventType::Up, c);
    Frame();

    // A scenario holding the axis is let go of too; lifting a finger rests the stick.
    Input::SetAxis("Vertical", 1);
    Frame();
    EXPECT_NEAR(knob->GetComponent<RectTransform>()->anchoredPosition.y, 100, 1e-3);
    CallOperation(*j, "Release");
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    Input::InjectTouch(2, PointerEventType::Down, c + Vector2(50, 0));
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4);
    Input::InjectTouch(2, PointerEventType::Up, c + Vector2(50, 0));
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(WidgetTest, TouchPadTurnsDragsIntoTouchAxes) {
    GameObject* go = Element("TouchPad", canvas, {0, 0}, {0, 0});
    go->GetComponent<RectTransform>()->Stretch();
    auto* pad = go->AddComponent<TouchPad>();
    GameObject* button = Element("Fire", canvas, {500, -250}, {100, 100});  // on top of the pad
    button->AddComponent<Image>();
    button->AddComponent<Button>();

    Input::InjectTouch(1, PointerEventType::Down, {300, 300});
    Frame();
    // The finger goes 50 right and 20 up. The axes carry this frame's movement times the
    // sensitivity, with up counted as positive, so a frame without movement reads 0.
    Input::InjectTouch(1, PointerEventType::Move, {350, 280});
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal_Touch"), 50 * pad->sensitivity, 1e-4);
    EXPECT_NEAR(Input::GetAxis("Vertical_Touch"), 20 * pad->sensitivity, 1e-4);
    Frame();  // no movement: no turn
    EXPECT_EQ(Input::GetAxis("Horizontal_Touch"), 0.0f);

    // A drag that starts on a button does not turn.
    Input::InjectTouch(2, PointerEventType::Down, Center(button));
    Frame();
    Input::InjectTouch(2, PointerEventType::Move, Center(button) + Vector2(-80, 0));
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal_Touch"), 0.0f);
    Input::InjectTouch(2, PointerEventType::Up, Center(button));

    // In offset mode the pad is a stick centred where the press began.
    pad->mode = TouchPadMode::Offset;
    // The centre is the first press at x = 300, not the last drag position 350. 320 pixels from
    // there give half deflection.
    Input::InjectTouch(1, PointerEventType::Move, {300 + 320, 300});
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal_Touch"), 0.5f, 1e-4);
    Input::InjectTouch(1, PointerEventType::Up, {620, 300});
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal_Touch"), 0.0f);
}

TEST_F(WidgetTest, ShortcutsPressButtonsThatCanBeReached) {
    GameObject* go = Element("Fire", canvas, {0, 0}, {100, 100});
    go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    b->shortcut = "Space";
    std::vector<std::string> seen;
    b->onPointerDown.AddListener(go, [&] { seen.push_back("down"); });
    b->onPointerUp.AddListener(go, [&] { seen.push_back("up"); });
    b->onClick.AddListener(go, [&] { seen.push_back("click"); });

    // One key tap spreads over two frames: down in the first, then up and click in the second.
    Input::TapKey("Space");
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(b->isPressed());
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));

    struct Case {
        const char* what;
        std::function<void()> set, reset;
    };
    // Created after the button and larger than it at the same centre, so it covers the button once
    // it is active.
    GameObject* dialog = Element("Dialog", canvas, {0, 0}, {300, 300});
    dialog->AddComponent<Image>();
    dialog->SetActive(false);
    GameObject* field = Element("Name", canvas, {0, 200}, {300, 50});
    field->AddComponent<InputField>();
    const Case cases[] = {
        {"not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; }},
        {"hidden", [&] { go->SetActive(false); }, [&] { go->SetActive(true); }},
        {"covered by a dialog", [&] { dialog->SetActive(true); }, [&] { dialog->SetActive(false); }},
        {"typing in a field", [&] { field->GetComponent<InputField>()->ActivateInputField(); },
         [&] { field->GetComponent<InputField>()->DeactivateInputField(); }},
    };
    // A case blocks the button in one way and then undoes it, so that no case hides the effect of
    // the next. Two frames are run because a working shortcut needs both to reach its click.
    for (const Case& c : cases) {
        seen.clear();
        c.set();
        Input::TapKey("Space");
        Frame(2);
        EXPECT_TRUE(seen.empty()) << c.what;
        c.reset();
    }
}

}
