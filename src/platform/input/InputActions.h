#pragma once
#include <string>
#include <vector>

/// Which kind of device a binding is for, or which the player used last.
enum class InputDevice { Keyboard, Gamepad };

/// What the player touched last, as the HUD lays itself out for it: a finger on the screen, the
/// keyboard or mouse, or a gamepad.
enum class InputSource { Touch, Keyboard, Gamepad };

/// An action the player can bind to one keyboard key and one gamepad button.
struct InputAction {
    /// Short name: the binding is reached as "action:ID" wherever a key name is taken, and is
    /// stored under "input.key.ID" and "input.pad.ID".
    std::string id;
    /// What the options screen calls it ("Take off / land").
    std::string label;
    /// SDL key name ("Space") and gamepad button ("Pad A"); empty for none.
    std::string defaultKey;
    std::string defaultPad;
};

/// The rebindable actions and their current keys and buttons: the engine's own, which turn the
/// named axes ("move_forward", "move_back", "move_left", "move_right", "look_up", "look_down",
/// "look_left", "look_right"), then the game's, which it defines once at start-up. Bindings the
/// player changed are kept in the store and read back then.
/// Two actions may share a key: the options screen shows it as a conflict for the player to
/// resolve, and both actions answer to it meanwhile.
class InputActions {
public:
    /// Sets the game's actions after the engine's, then reads every binding from the store (an
    /// unknown key name there falls back to the default).
    static void Define(std::vector<InputAction> actions);
    static const std::vector<InputAction>& All();
    static const InputAction* Find(const std::string& id);

    /// The key or button bound to an action, "" for none or an unknown action.
    static std::string Binding(const std::string& id, InputDevice device);
    /// Binds a key name (keyboard) or "Pad ..." button (gamepad) and stores it; "" unbinds.
    /// False, changing nothing, for an unknown action, a name of the other device or no key.
    static bool Bind(const std::string& id, InputDevice device, const std::string& name);
    /// The other actions bound to the same key or button as this one.
    static std::vector<std::string> Conflicts(const std::string& id, InputDevice device);
    /// Every action back to its defaults; the stored bindings are removed.
    static void ResetToDefaults();

    /// "Space|Pad A": what Input tests for "action:ID".
    static std::string Keys(const std::string& id);
    /// A key or button name as the player reads it ("Space", "A", "Right Shoulder").
    static std::string DisplayName(const std::string& name);
    /// Store keys of an action's bindings.
    static std::string StoreKey(const std::string& id, InputDevice device);
};
