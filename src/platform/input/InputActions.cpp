/*
 * Keeps a table of the actions and the key and pad button currently bound to each. The table is
 * one shared state, built on first use with the engine's actions at their defaults; Define
 * rebuilds it with the game's actions added and the stored bindings applied. Names are brought to
 * one spelling before they are kept, so lookups, conflict checks and the store agree. Bind and
 * ResetToDefaults change the table and the store together.
 */
#include "platform/input/InputActions.h"

#include <SDL.h>

#include <cctype>
#include <unordered_map>

#include "platform/store/PlayerPrefs.h"

namespace {

struct Bound {
    std::string key;
    std::string pad;
};

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned char cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The prefix includes its space and is four characters long, which is why callers take substr(4)
// for SDL's own name.
bool IsPadName(const std::string& name) { return Lower(name).starts_with("pad "); }

/// The one spelling a binding is kept in: SDL's key name ("Space", "Left Shift") or "Pad " and
/// SDL's button name ("Pad a", "Pad rightshoulder"). Empty when the name is no key or button.
std::string Canonical(const std::string& name, InputDevice device) {
    if (device == InputDevice::Gamepad) {
        if (!IsPadName(name)) return {};
        // The triggers are bound like buttons (Input presses them past half-way).
        SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(Lower(name.substr(4)).c_str());
        // Only the two triggers are accepted as axes. A stick axis such as "Pad leftx" goes on to
        // the button lookup, matches nothing there and gives an empty result.
        if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            return std::string("Pad ") + SDL_GameControllerGetStringForAxis(axis);
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(Lower(name.substr(4)).c_str());
        if (b == SDL_CONTROLLER_BUTTON_INVALID) return {};
        return std::string("Pad ") + SDL_GameControllerGetStringForButton(b);
    }
    if (IsPadName(name)) return {};
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    if (k == SDLK_UNKNOWN) return {};
    // The round trip through the keycode settles the spelling: "space" becomes "Space" and "w"
    // becomes "W".
    return SDL_GetKeyName(k);
}

// A default that Canonical rejects is kept as written, so an empty default stays empty, meaning
// unbound.
std::string Default(const InputAction& a, InputDevice d) {
    const std::string& name = d == InputDevice::Keyboard ? a.defaultKey : a.defaultPad;
    std::string c = Canonical(name, d);
    return c.empty() ? name : c;
}

std::string& Slot(Bound& b, InputDevice d) { return d == InputDevice::Keyboard ? b.key : b.pad; }

/// The engine's own actions: the keys and D-pad directions that turn the named axes. The
/// sticks turn them too and are not rebound.
std::vector<InputAction> AxisActions() {
    return {
        {"move_forward", "Walk forward", "W", "Pad dpup"},
        {"move_back", "Walk back", "S", "Pad dpdown"},
        {"move_left", "Steer left", "A", "Pad dpleft"},
        {"move_right", "Steer right", "D", "Pad dpright"},
        {"look_up", "Look up", "Up", ""},
        {"look_down", "Look down", "Down", ""},
        {"look_left", "Look left", "Left", ""},
        {"look_right", "Look right", "Right", ""},
    };
}

struct State {
    std::vector<InputAction> actions;
    std::unordered_map<std::string, Bound> bound;
    // Starts without the store, so the axis actions have bindings even before Define runs.
    State() { Load({}, false); }
    void Load(std::vector<InputAction> game, bool fromStore);
};

State& S() {
    static State s;
    return s;
}

}

void State::Load(std::vector<InputAction> game, bool fromStore) {
    actions = AxisActions();
    for (InputAction& a : game) actions.push_back(std::move(a));
    // Bindings of actions from an earlier Load must not outlive them.
    bound.clear();
    for (const InputAction& a : actions) {
        Bound& b = bound[a.id];
        for (InputDevice d : {InputDevice::Keyboard, InputDevice::Gamepad}) {
            std::string fallback = Default(a, d);
            std::string stored =
                fromStore ? PlayerPrefs::GetString(InputActions::StoreKey(a.id, d), fallback) : fallback;
            // "" is a deliberate unbinding; anything else must still name a key of that device.
            std::string c = stored.empty() ? stored : Canonical(stored, d);
            // For the keyboard, a stored "" stays "", "space" becomes "Space", and "Pad a" is
            // rejected by Canonical, so the fallback is used.
            Slot(b, d) = stored.empty() || !c.empty() ? c : fallback;
        }
    }
}

void InputActions::Define(std::vector<InputAction> actions) { S().Load(std::move(actions), true); }

const std::vector<InputAction>& InputActions::All() { return S().actions; }

// The pointer leads into the action list, which Define replaces, so don't keep it across that
// call.
const InputAction* InputActions::Find(const std::string& id) {
    for (const InputAction& a : S().actions)
        if (a.id == id) return &a;
    return nullptr;
}

std::string InputActions::Binding(const std::string& id, InputDevice device) {
    auto it = S().bound.find(id);
    return it == S().bound.end() ? std::string() : Slot(it->second, device);
}

bool InputActions::Bind(const std::string& id, InputDevice device, const std::string& name) {
    auto it = S().bound.find(id);
    if (it == S().bound.end()) return false;
    // An empty name skips Canonical, whose empty result means failure; here it is a valid request
    // to unbind.
    std::string c = name.empty() ? name : Canonical(name, device);
    if (!name.empty() && c.empty()) return false;
    Slot(it->second, device) = c;
    PlayerPrefs::SetString(StoreKey(id, device), c);
    return true;
}

std::vector<std::string> InputActions::Conflicts(const std::string& id, InputDevice device) {
    std::vector<std::string> out;
    std::string mine = Lower(Binding(id, device));
    // Without this, unbound actions would conflict with each other, as the four look actions would
    // on the gamepad.
    if (mine.empty()) return out;
    for (const InputAction& a : S().actions)
        if (a.id != id && Lower(Binding(a.id, device)) == mine) out.push_back(a.id);
    return out;
}

void InputActions::ResetToDefaults() {
    for (const InputAction& a : S().actions) {
        Bound& b = S().bound[a.id];
        for (InputDevice d : {InputDevice::Keyboard, InputDevice::Gamepad}) {
            Slot(b, d) = Default(a, d);
            // Deleting the entry, rather than storing the default, lets a later Load follow
            // whatever the default is then.
            PlayerPrefs::DeleteKey(StoreKey(a.id, d));
        }
    }
}

// By default "move_forward" gives "W|Pad dpup", while "look_up", which has no pad button, gives
// just "Up". With neither bound the result is empty.
std::string InputActions::Keys(const std::string& id) {
    auto it = S().bound.find(id);
    if (it == S().bound.end()) return {};
    const Bound& b = it->second;
    if (b.key.empty()) return b.pad;
    if (b.pad.empty()) return b.key;
    return b.key + "|" + b.pad;
}

std::string InputActions::DisplayName(const std::string& name) {
    if (name.empty()) return "-";
    if (!IsPadName(name)) return name;
    static const std::unordered_map<std::string, std::string> pad = {
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"back", "Back"},
        {"guide", "Guide"},
        {"start", "Start"},
        {"leftstick", "Left Stick"},
        {"rightstick", "Right Stick"},
        {"leftshoulder", "Left Shoulder"},
        {"rightshoulder", "Right Shoulder"},
        {"dpup", "D-pad Up"},
        {"dpdown", "D-pad Down"},
        {"dpleft", "D-pad Left"},
        {"dpright", "D-pad Right"},
        {"dpad", "D-pad"},
        {"misc1", "Share"},
        {"paddle1", "Paddle 1"},
        {"paddle2", "Paddle 2"},
        {"paddle3", "Paddle 3"},
        {"paddle4", "Paddle 4"},
        {"touchpad", "Touchpad"},
        {"lefttrigger", "Left Trigger"},
        {"righttrigger", "Right Trigger"},
    };
    auto it = pad.find(Lower(name.substr(4)));
    // A button missing from the table is shown by its own name without the "Pad " prefix.
    return it == pad.end() ? name.substr(4) : it->second;
}

// Loading, binding and resetting all build their keys here; a changed prefix would leave bindings
// already stored unread.
std::string InputActions::StoreKey(const std::string& id, InputDevice device) {
    return (device == InputDevice::Keyboard ? "input.key." : "input.pad.") + id;
}
