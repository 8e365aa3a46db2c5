/*
 * Drives the static Input API with injected events, steps an Engine one frame at a time and checks
 * what the queries then return. Key, button, stick, touch and text input is injected first and
 * read after the next frame, so the order of inject, Frame and check matters. Edges such as
 * GetKeyDown last one frame, while held state stays until a release. Axis values combine keys,
 * sticks, drags and values set by code.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    // The drag test leaves the canvas scale at 2 and the setting is reached through a static call,
    // so each test puts it back to 1 before it starts.
    void SetUp() override {
        engine.AddModule(&input);
        Input::SetWindowSize(1280, 720);
        Input::SetCanvasScale(1.0f);
    }
    // The engine was given a pointer to input, so the module is taken out while both are still
    // alive.
    void TearDown() override { engine.RemoveModule(&input); }
    // Steps n frames of 1/60 s; the expected ramp values such as 3.0f / 60 depend on this step.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }
    InputModule input;
    Engine engine;
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndATapIsHeldForAFrame) {
    ASSERT_TRUE(Input::InjectKey("Space", true));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("space"));  // names are case-insensitive
    EXPECT_TRUE(Input::GetKey("Space"));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKey("Space"));
    Input::InjectKey("Space", false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("Space"));
    EXPECT_FALSE(Input::GetKey("Space"));

    // Pressed and released between two frames: down on one frame, up on the next.
    Input::TapKey("F");
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("F"));
    EXPECT_TRUE(Input::GetKey("F"));
    EXPECT_FALSE(Input::GetKeyUp("F"));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("F"));
    EXPECT_FALSE(Input::GetKey("F"));

    // The return value tells whether the key name is known, so a misspelt name can be noticed.
    EXPECT_FALSE(Input::InjectKey("NoSuchKey", true));
}

TEST_F(InputTest, BackKeyIsEscapeOrGamepadBOrBack) {
    for (const char* key : {"Escape", "Pad B", "Pad Back"}) {
        Input::TapKey(key);
        Frame();
        EXPECT_TRUE(Input::BackPressed()) << key;
        EXPECT_TRUE(Input::BackHeld()) << key;
        // This frame releases the tapped key, so the next name starts from a clear state and has
        // to trigger the back action by itself.
        Frame();
        EXPECT_FALSE(Input::BackPressed()) << key;
        EXPECT_FALSE(Input::BackHeld()) << key;
    }
    Input::TapKey("Pad A");
    Frame();
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_TRUE(Input::GetKeyDown("Pad A"));
    // A shortcut may name alternatives: the key or the pad button.
    EXPECT_TRUE(Input::GetKeyDown("Space|Pad A"));
    EXPECT_TRUE(Input::GetKey("Pad A|Space"));
    // Space was not pressed, so the two checks above pass through Pad A alone; here neither
    // alternative is down.
    EXPECT_FALSE(Input::GetKeyDown("Space|Pad X"));
}

TEST_F(InputTest, KeyAxesRampWithSensitivityAndGravityAndSnapOnReversal) {
    Input::InjectKey("D", true);
    Frame();
    // At 3 units per second one frame gives 3 / 60 = 0.05, while the raw axis jumps straight to 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // By now 26 frames x 0.05 would make 1.3, so an exact 1 also shows that the axis is clamped.
    Frame(25);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    // Reversing starts from rest, not from the old direction.
    Input::InjectKey("D", false);
    Input::InjectKey("A", true);
    Frame();
    // The axis stood at 1, so easing back would give about 0.95. Snapping to 0 first and then
    // ramping one frame gives -0.05.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60, 1e-5);
    Input::InjectKey("A", false);
    Frame(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // The arrow keys drive the touch axes; up is positive.
    Input::InjectKey("Up", true);
    Frame(30);
    EXPECT_EQ(Input::GetAxis("Vertical_Touch"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, SticksAreRawWithADeadZoneAndUpIsPositive) {
    // SDL reports a stick pushed up as negative y, so -1 has to come out as +1.
    Input::InjectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
    Input::InjectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);
    Input::InjectGamepadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // The injected 0.1 lies inside the dead zone and reads as exactly 0.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal_Touch"), 1.0f);
}

TEST_F(InputTest, HeldAxisStaysUntilChangedAndTheLargestSourceWins) {
    Input::SetAxis("Horizontal", -0.8f);
    Frame(5);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.8f);
    // Its address identifies who set the virtual axis, and the same address clears it below; the
    // number stored in it is not used.
    int source = 0;
    Input::SetVirtualAxis("Horizontal", &source, 0.3f);
    // Size is compared without the sign, so -0.8 beats 0.3. Once the held value drops to 0.1, the
    // 0.3 wins. No frame is needed between setting and reading.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.8f);
    Input::SetAxis("Horizontal", 0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.3f);
    Input::ReleaseAxis("Horizontal");
    Input::ClearVirtualAxis(&source);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, PointersReportEventsInOrderAndFreeDragsTurnTheTouchAxes) {
    Input::InjectTouch(5, PointerEventType::Down, {100, 100});
    Input::InjectTouch(6, PointerEventType::Down, {600, 300});
    Frame();
    auto events = Input::pointerEvents();
    ASSERT_EQ(events.size(), 2u);
    // Fingers 5 and 6 become pointers 1 and 2 in the order they touched; id 0 is the left mouse
    // button.
    EXPECT_EQ(events[0].pointerId, 1);
    EXPECT_EQ(events[1].pointerId, 2);
    EXPECT_NEAR(events[1].position.x, 600, 1e-3);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    // Finger 5 drags 40 px right and 20 px up; finger 6 is over the UI.
    Input::SetPointerCaptured(2, true);
    Input::InjectTouch(5, PointerEventType::Move, {140, 80});
    Input::InjectTouch(6, PointerEventType::Move, {700, 300});
    Frame();
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal_Touch"), 40 * Input::dragSensitivity, 1e-4);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical_Touch"), 20 * Input::dragSensitivity, 1e-4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // A drag axis holds the movement of one frame only, so a resting finger reads 0.
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal_Touch"), 0.0f);

    // Drags are measured in reference pixels.
    Input::SetCanvasScale(2.0f);
    Input::InjectTouch(5, PointerEventType::Move, {180, 80});
    Frame();
    // The finger moved 40 window pixels, which at scale 2 are 40 / 2 = 20 reference pixels.
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal_Touch"), 20 * Input::dragSensitivity, 1e-4);

    Input::InjectTouch(5, PointerEventType::Up, {180, 80});
    Frame();
    // A lifted finger stays listed for one frame so its Ended phase can be read; after the next
    // frame only finger 6 is left.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, MouseButtonsAreEdgesAndTheLeftButtonIsPointerZero) {
    Input::InjectMouseMove({10, 20});
    Input::InjectMouseButton(0, true, {12, 22});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_EQ(Input::mousePosition(), Vector2(12, 22));
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerEvents()[0].pointerId, 0);
    Input::InjectMouseButton(0, false, {12, 22});
    Input::InjectMouseButton(1, true, {12, 22});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::pointerEvents().size(), 1u);  // only the left button is a pointer
}

TEST_F(InputTest, TextAndEditingKeysArriveInOrderWithWholeCodePoints) {
    std::string text = "Grüße aus Köln, ça va très bien: ñandú";  // longer than one SDL event holds
    Input::TapKey("End");
    Input::InjectText(text);
    Input::TapKey("Backspace");
    Frame();
    const auto& ev = Input::textEditEvents();
    // At least four entries: End, two or more pieces of the split text, and Backspace.
    ASSERT_GE(ev.size(), 4u);
    EXPECT_FALSE(ev.front().isText);
    EXPECT_EQ(ev.front().text, "end");
    EXPECT_EQ(ev.back().text, "backspace");
    std::string joined;
    for (size_t i = 1; i + 1 < ev.size(); ++i) {
        EXPECT_TRUE(ev[i].isText);
        joined += ev[i].text;
    }
    EXPECT_EQ(joined, text);
}

TEST_F(InputTest, LosingFocusReleasesHeldKeys) {
    Input::InjectKey("W", true);
    Frame();
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::HandleEvent(e);
    // No release of W is injected, so both the up edge and the centred axis come from the focus
    // event.
    Frame();
    EXPECT_FALSE(Input::GetKey("W"));
    EXPECT_TRUE(Input::GetKeyUp("W"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

}
