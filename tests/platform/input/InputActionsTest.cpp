/*
 * Checks that actions can be rebound to other keys and pad buttons, and that Input then answers
 * for them under names like "action:fly". The fixture runs a real engine with the input module
 * added and a preference store in a temporary directory, where bindings are kept. Key checks go in
 * three steps: inject a press, run Frame(), then query Input. The action table, Input and the
 * store are global state, so SetUp and TearDown put them back around every test.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputActions.h"
#include "platform/input/InputModule.h"
#include "platform/store/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {
// A row holds the id, the label, the default key and the default pad button. Tests pass this table
// to Define again to play a new start of the game.
std::vector<InputAction> Actions() {
    return {
        {"fly", "Take off / land", "Space", "Pad a"},
        {"fire", "Fire", "F", "Pad rightshoulder"},
        {"climb", "Climb", "Left Shift", "Pad righttrigger"},
    };
}

class InputActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        // The test name and process id keep test processes running side by side out of each
        // other's store. The removal below clears what an earlier run with the same id may have
        // left.
        dir = fs::temp_directory_path() /
              ("skyguard-actions-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The store must be open before Define, which reads saved bindings from it.
        PlayerPrefs::Open((dir / "prefs.sqlite").string());
        InputActions::Define(Actions());
        Input::Reset();
        engine.AddModule(&input);
    }
    void TearDown() override {
        // The input member is declared after engine and so is destroyed first. Taking it out here
        // keeps the engine from holding a pointer to a dead module.
        engine.RemoveModule(&input);
        InputActions::Define({});
        // Close comes before the directory is removed, so the database file is not deleted while
        // in use.
        PlayerPrefs::Close();
        fs::remove_all(dir);
        Input::Reset();
        Debug::SetEcho(true);
    }
    void Frame() { engine.Frame(1.0 / 60); }
    Engine engine;
    InputModule input;
    fs::path dir;
};

TEST_F(InputActionsTest, ABoundKeyDrivesTheActionAndIsKeptInTheStore) {
    // Key names are matched without regard to case and kept in their standard spelling: "g" goes
    // in, "G" is read back and stored.
    ASSERT_TRUE(InputActions::Bind("fly", InputDevice::Keyboard, "g"));
    EXPECT_EQ(InputActions::Binding("fly", InputDevice::Keyboard), "G");
    EXPECT_EQ(PlayerPrefs::GetString("input.key.fly"), "G");
    // Space was the default; once G is bound it must no longer drive the action.
    Input::InjectKey("Space", true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("action:fly"));
    Input::InjectKey("G", true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("action:fly"));
    // The pad button still works, and a new start reads the key back.
    InputActions::Define(Actions());
    // Keys joins the keyboard and pad bindings with a bar, keyboard first.
    EXPECT_EQ(InputActions::Keys("fly"), "G|Pad a");
}

TEST_F(InputActionsTest, AKeyOnTwoActionsIsAConflictOfBothUntilOneMoves) {
    // Bind accepts a key that another action already has. The clash is reported by Conflicts,
    // which names the other actions and looks at one device at a time.
    ASSERT_TRUE(InputActions::Bind("fire", InputDevice::Keyboard, "Space"));
    EXPECT_EQ(InputActions::Conflicts("fire", InputDevice::Keyboard), std::vector<std::string>{"fly"});
    EXPECT_EQ(InputActions::Conflicts("fly", InputDevice::Keyboard), std::vector<std::string>{"fire"});
    EXPECT_TRUE(InputActions::Conflicts("fly", InputDevice::Gamepad).empty());
    // Both answer to it meanwhile.
    Input::InjectKey("Space", true);
    Frame();
    EXPECT_TRUE(Input::GetKey("action:fly"));
    EXPECT_TRUE(Input::GetKey("action:fire"));
    // Left Shift is also climb's default, so fly now clashes there instead; fire is the one that
    // must come free.
    ASSERT_TRUE(InputActions::Bind("fly", InputDevice::Keyboard, "Left Shift"));
    EXPECT_TRUE(InputActions::Conflicts("fire", InputDevice::Keyboard).empty());
}

TEST_F(InputActionsTest, ResetBringsBackEveryDefaultAndForgetsTheStoredBindings) {
    InputActions::Bind("fly", InputDevice::Keyboard, "G");
    InputActions::Bind("fire", InputDevice::Gamepad, "Pad b");
    // This action is not in Actions(), yet it can be bound and has a default of its own, W, which
    // the reset must restore as well.
    InputActions::Bind("move_forward", InputDevice::Keyboard, "I");
    InputActions::ResetToDefaults();
    EXPECT_EQ(InputActions::Keys("fly"), "Space|Pad a");
    EXPECT_EQ(InputActions::Keys("fire"), "F|Pad rightshoulder");
    EXPECT_EQ(InputActions::Binding("move_forward", InputDevice::Keyboard), "W");
    // The reset deletes the stored entries instead of writing the defaults into them.
    EXPECT_FALSE(PlayerPrefs::HasKey("input.key.fly"));
    EXPECT_FALSE(PlayerPrefs::HasKey("input.pad.fire"));
}

TEST_F(InputActionsTest, BadNamesAreRefusedAndBadStoredOnesFallBack) {
    // Four refusals: a pad name for the keyboard, a key for the pad, an unknown key and an
    // undefined action. None of them may change the existing bindings.
    EXPECT_FALSE(InputActions::Bind("fly", InputDevice::Keyboard, "Pad a"));
    EXPECT_FALSE(InputActions::Bind("fly", InputDevice::Gamepad, "Space"));
    EXPECT_FALSE(InputActions::Bind("fly", InputDevice::Keyboard, "no such key"));
    EXPECT_FALSE(InputActions::Bind("jump", InputDevice::Keyboard, "J"));
    EXPECT_EQ(InputActions::Keys("fly"), "Space|Pad a");
    // An unbound pad leaves the key alone.
    ASSERT_TRUE(InputActions::Bind("fly", InputDevice::Gamepad, ""));
    EXPECT_EQ(InputActions::Keys("fly"), "Space");
    // Writing straight to the store gets past Bind's checks, so it is Define that meets the bad
    // name and must fall back to F.
    PlayerPrefs::SetString("input.key.fire", "not a key");
    InputActions::Define(Actions());
    EXPECT_EQ(InputActions::Binding("fire", InputDevice::Keyboard), "F");
    EXPECT_EQ(InputActions::Binding("fly", InputDevice::Gamepad), "");
}

TEST_F(InputActionsTest, TheAxesFollowTheirRemappedKeysAndTheLookSettings) {
    InputActions::Bind("move_forward", InputDevice::Keyboard, "I");
    Input::InjectKey("I", true);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    Input::invertLookY = true;
    Input::lookSensitivity = 2.0f;
    Input::SetVirtualAxis("Vertical_Touch", this, 0.25f);
    // The look settings apply to this axis: 0.25 times a sensitivity of 2, inverted, gives -0.5.
    // Vertical, driven by the key, stays at 1.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical_Touch"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    // The axis is cleared with the same owner pointer that set it. The look settings are statics,
    // put back by hand; a failed EXPECT does not leave the test, so these lines still run.
    Input::ClearVirtualAxis(this);
    Input::invertLookY = false;
    Input::lookSensitivity = 1.0f;
}

TEST_F(InputActionsTest, TheLastDeviceUsedFollowsKeysAndPadButtons) {
    EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard);
    Input::InjectKey("Pad a", true);
    Frame();
    EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);
    // Pressed names are reported in lower case, unlike the spelling used in bindings.
    EXPECT_EQ(Input::pressedThisFrame(), std::vector<std::string>{"pad a"});
    Input::Rumble(0.5f, 0.5f, 100);
    EXPECT_EQ(Input::rumbleCount(), 1);
    Input::InjectKey("Space", true);
    Frame();
    EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard);
    // Rumble counts while the pad was used last. After the Space press the same call is ignored
    // and the count stays at 1.
    Input::Rumble(0.5f, 0.5f, 100);
    EXPECT_EQ(Input::rumbleCount(), 1);
}

TEST_F(InputActionsTest, TheLastSourceTellsAFingerFromTheMouseAndFollowsEveryDevice) {
    struct Case {
        const char* what;
        std::function<void()> input;
        InputSource source;
    };
    // The cases share one Input and run in order, so each starts from the source the one before
    // left. The finger is lifted after a pad press so that its change back to Touch shows, and the
    // mouse, which counts as Keyboard, follows a touch.
    const std::vector<Case> cases = {
        {"a finger",
         [] {
             Input::InjectTouch(3, PointerEventType::Down, {100, 100});
         },
         InputSource::Touch},
        {"a key", [] { Input::InjectKey("W", true); }, InputSource::Keyboard},
        {"a pad button", [] { Input::InjectKey("Pad a", true); }, InputSource::Gamepad},
        {"a finger lifted",
         [] {
             Input::InjectTouch(3, PointerEventType::Up, {100, 100});
         },
         InputSource::Touch},
        {"the mouse",
         [] {
             Input::InjectMouseMove({50, 50});
         },
         InputSource::Keyboard},
        {"a stick past half-way", [] { Input::InjectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f); },
         InputSource::Gamepad},
    };
    EXPECT_EQ(Input::lastSource(), InputSource::Keyboard) << "a desktop starts on the keyboard";
    for (const Case& c : cases) {
        c.input();
        Frame();
        EXPECT_EQ(Input::lastSource(), c.source) << c.what;
    }
    // The stick was the last case, so the device starts as Gamepad here and the new finger has to
    // change it.
    EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);
    Input::InjectTouch(4, PointerEventType::Down, {10, 10});
    Frame();
    EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard) << "key hints for a finger are the keyboard's";
}

TEST_F(InputActionsTest, TriggersActAsButtonsPastHalfWayAndCanBeBound) {
    EXPECT_EQ(InputActions::Binding("climb", InputDevice::Gamepad), "Pad righttrigger");
    EXPECT_EQ(InputActions::DisplayName("Pad righttrigger"), "Right Trigger");
    // Pressed past half-way, held while it rests above a quarter, let go below.
    const std::vector<std::pair<float, bool>> pulls = {{0.3f, false}, {0.6f, true}, {0.4f, true}, {0.2f, false}};
    // The order matters, as the state depends on the pull before: 0.3 from rest is not held, while
    // 0.4 after 0.6 still is.
    for (auto [value, held] : pulls) {
        Input::InjectGamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, value);
        Frame();
        EXPECT_EQ(Input::GetKey("action:climb"), held) << value;
    }
    EXPECT_TRUE(InputActions::Bind("climb", InputDevice::Gamepad, "Pad lefttrigger"));
    // A trigger can also be pressed by name like a plain button, with no axis value involved.
    Input::InjectKey("Pad lefttrigger", true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("action:climb"));
    Input::InjectKey("Pad lefttrigger", false);
    Frame();
    EXPECT_FALSE(Input::GetKey("action:climb"));
}
}
