/*
 * Checks through a table which text KeyHint::For returns for a shortcut on the keyboard and on a
 * pad. Bindings are shared through InputActions, so the test defines its own and puts an empty
 * list in their place at the end.
 */
#include <gtest/gtest.h>

#include "platform/input/InputActions.h"
#include "platform/ui/KeyHint.h"

namespace {
TEST(KeyHint, NamesTheKeyOrPadButtonOfAShortcutForTheDeviceInUse) {
    InputActions::Define({{"fly", "Take off / land", "Space", "Pad a"}});
    struct Case {
        const char* shortcut;
        bool gamepad;
        const char* shown;
    };
    // A shortcut without a part for the device in use gives an empty text: R names only a key, so
    // a pad shows nothing.
    for (const Case& c : std::vector<Case>{
             {"action:fly", false, "Space"},
             {"action:fly", true, "A"},
             {"Escape|Pad Start", false, "Escape"},
             {"Escape|Pad Start", true, "Start"},
             {"R", true, ""},
             {"action:move_forward", true, "D-pad Up"},
             {"action:look_up", true, ""},
             {"", false, ""},
             // A hint strip's own shortcuts: the arrow keys, the whole D-pad.
             {"Arrows|Pad dpad", false, "Arrows"},
             {"Arrows|Pad dpad", true, "D-pad"},
         }) {
        EXPECT_EQ(KeyHint::For(c.shortcut, c.gamepad), c.shown) << c.shortcut << (c.gamepad ? " on a pad" : "");
    }
    // A remapped action shows its new key.
    InputActions::Bind("fly", InputDevice::Keyboard, "G");
    EXPECT_EQ(KeyHint::For("action:fly", false), "G");
    InputActions::Define({});
}
}
