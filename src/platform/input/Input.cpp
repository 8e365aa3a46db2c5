/*
 * Turns SDL events into per-frame input state: keys, mouse buttons, pointers shared by mouse and
 * fingers, pad axes and named axes. Events, real or injected, wait in a queue until Update, which
 * runs once per frame, clears the last frame's edges and plays either the queue or a replay source
 * into one shared State. Key, button and pointer queries read that state until the next Update. A
 * recorder, when set, receives what the frame changed, in the form the replay side takes. A named
 * axis has several sources, of which the strongest wins.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

// held lasts as long as the key is pressed; down and up are edges that live for one frame and are
// cleared at the start of the next Update.
struct KeyState {
    bool held = false;
    bool down = false;
    bool up = false;
};

// One press of the left mouse button (id 0) or of a finger (ids from 1). A lifted pointer stays in
// the map for the frame of its release, so that its last delta and the Ended phase can still be
// read. Positions are in window pixels, with y growing downward.
struct PointerState {
    int id = 0;
    bool down = false;
    bool captured = false;
    bool endedThisFrame = false;
    bool beganThisFrame = false;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
};

// The four key fields take the names AnyKey understands, and an empty one matches nothing; -1 in
// padAxis or dragAxis means that source is absent. smoothed is the only field that changes from
// frame to frame.
struct AxisDef {
    std::string name;
    std::string positive, negative, positiveAlt, negativeAlt;
    int padAxis = -1;
    bool invertPad = false;
    int dragAxis = -1;  // 0: free drag x, 1: free drag y (up positive)
    float smoothed = 0;
};

// Units per second, so a key axis goes from 0 to 1 in a third of a second and falls back in the
// same time.
constexpr float kKeySensitivity = 3.0f;
constexpr float kKeyGravity = 3.0f;
constexpr float kPadDeadZone = 0.15f;
// Must differ from SDL_MOUSE_TOUCHID, whose events Process drops as copies of the mouse.
constexpr SDL_TouchID kInjectedTouchId = 7001;

struct State {
    std::vector<SDL_Event> pending;
    std::unordered_map<std::string, KeyState> keys;
    KeyState mouseButtons[3];
    Vector2 mousePos{0, 0};
    bool mouseSeen = false;
    Vector2 scroll{0, 0};
    std::map<int, PointerState> pointers;
    std::map<SDL_FingerID, int> fingerIds;  // device finger -> pointer id
    std::vector<PointerEvent> pointerEvents;
    std::vector<TextEditEvent> editEvents;
    float padAxes[SDL_CONTROLLER_AXIS_MAX] = {};
    std::vector<AxisDef> axes;
    std::unordered_map<std::string, std::vector<std::pair<const void*, float>>> virtualAxes;
    std::unordered_map<std::string, float> injectedAxes;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    int64_t lastFrame = -1;
    InputDevice lastDevice = InputDevice::Keyboard;
    InputSource lastSource = InputSource::Keyboard;
    std::vector<std::string> pressed;
    int rumbles = 0;
    int windowW = 1280, windowH = 720;
    float canvasScale = 1.0f;
    bool canvasScaleSet = false;
    std::function<void(const InputFrame&)> recorder;
    std::function<void(InputFrame&)> source;
    /// What the last recorded frame left, so that a frame records only what changed.
    struct Seen {
        Vector2 mousePos{0, 0};
        bool mouseSeen = false;
        float padAxes[SDL_CONTROLLER_AXIS_MAX] = {};
        std::map<std::string, float> heldAxes;
        InputDevice device = InputDevice::Keyboard;
        InputSource source = InputSource::Keyboard;
        int windowW = 1280, windowH = 720;
    } seen;

    State() { DefineAxes(); }
    // Also run by Reset, because rebuilding the list puts every smoothed value back to 0. SDL's
    // stick y grows downward, hence the inverted pad on the two vertical axes. The actions are
    // resolved to keys at each query, so the list holds no key names itself.
    void DefineAxes() {
        axes = {
            {"Horizontal", "action:move_right", "action:move_left", "", "", SDL_CONTROLLER_AXIS_LEFTX, false, -1, 0},
            {"Vertical", "action:move_forward", "action:move_back", "", "", SDL_CONTROLLER_AXIS_LEFTY, true, -1, 0},
            {"Horizontal_Touch", "action:look_right", "action:look_left", "", "", SDL_CONTROLLER_AXIS_RIGHTX, false, 0,
             0},
            {"Vertical_Touch", "action:look_up", "action:look_down", "", "", SDL_CONTROLLER_AXIS_RIGHTY, true, 1, 0},
        };
    }
};

State& S() {
    static State s;
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Maps other spellings to the lower-case names SDL gives, which are the ones stored in the key
// map: "Enter" becomes "enter" and then "return".
std::string Normalise(const std::string& name) {
    std::string n = Lower(name);
    static const std::unordered_map<std::string, std::string> aliases = {
        {"esc", "escape"},  {"enter", "return"},    {"spacebar", "space"},  {"del", "delete"},
        {"uparrow", "up"},  {"downarrow", "down"},  {"leftarrow", "left"},  {"rightarrow", "right"},
        {"up arrow", "up"}, {"down arrow", "down"}, {"left arrow", "left"}, {"right arrow", "right"},
    };
    auto it = aliases.find(n);
    return it == aliases.end() ? n : it->second;
}

const KeyState* FindKey(const std::string& name) {
    auto& keys = S().keys;
    auto it = keys.find(Normalise(name));
    return it == keys.end() ? nullptr : &it->second;
}

/// "Space|Pad A" names alternatives and "action:ID" the key and button bound to an action:
/// true when the test holds for any key they name.
template <class F>
bool AnyKey(const std::string& names, F test) {
    size_t start = 0;
    for (;;) {
        size_t bar = names.find('|', start);
        std::string name = names.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (name.starts_with("action:")) {
            // The keys of an action may themselves be a list with bars, hence the recursion. A
            // result that starts with "action:" is skipped, which stops an action from leading
            // straight back to itself.
            std::string keys = InputActions::Keys(name.substr(7));
            if (!keys.empty() && !keys.starts_with("action:") && AnyKey(keys, test)) return true;
        } else if (!name.empty() && test(name)) {
            return true;
        }
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

bool Held(const std::string& key) {
    return AnyKey(key, [](const std::string& n) {
        auto* k = FindKey(n);
        return k && k->held;
    });
}

float PadValue(int axis, bool invert) {
    if (axis < 0) return 0;
    float v = S().padAxes[axis];
    if (invert) v = -v;
    float a = std::fabs(v);
    if (a < kPadDeadZone) return 0;
    // Stretches what lies beyond the dead zone over 0 to 1, so the value leaves the zone without a
    // jump: a stick at 0.575 gives (0.575 - 0.15) / 0.85 = 0.5.
    return Mathf::Sign(v) * std::min(1.0f, (a - kPadDeadZone) / (1 - kPadDeadZone));
}

// Sums the movement of pointers that are not captured, including one lifted this frame, whose last
// movement would otherwise be lost. Dividing by the canvas scale counts the drag in canvas units
// instead of pixels: 30 pixels at scale 1.5 count as 20. y is negated because window y grows
// downward.
float FreeDrag(int dragAxis) {
    if (dragAxis < 0) return 0;
    auto& s = S();
    float sum = 0;
    for (auto& [id, p] : s.pointers) {
        if (!p.down && !p.endedThisFrame) continue;
        if (p.captured) continue;
        sum += dragAxis == 0 ? p.delta.x : -p.delta.y;
    }
    return sum / std::max(1e-4f, Input::canvasScale()) * Input::dragSensitivity;
}

// Gives -1, 0 or 1: a main key and its alternative held together count once, and opposite keys
// cancel out.
float KeyRaw(const AxisDef& a) {
    float v = 0;
    if (Held(a.positive) || Held(a.positiveAlt)) v += 1;
    if (Held(a.negative) || Held(a.negativeAlt)) v -= 1;
    return v;
}

const AxisDef* FindAxis(const std::string& name) {
    for (auto& a : S().axes)
        if (a.name == name) return &a;
    return nullptr;
}

// The source with the largest magnitude wins and nothing is added up: smoothed keys at 0.4 and a
// stick at -0.9 give -0.9. On a tie the earlier source stays. held tells whether the winner was a
// key, stick or injected value rather than a drag or virtual axis; it is false when all are 0.
float Combine(const std::string& name, bool smoothed, bool* held = nullptr) {
    auto& s = S();
    float best = 0;
    bool bestHeld = false;
    auto take = [&](float v, bool isHeld = false) {
        if (std::fabs(v) > std::fabs(best)) {
            best = v;
            bestHeld = isHeld;
        }
    };
    const AxisDef* a = FindAxis(name);
    // The look axes (those a free drag turns) follow the player's sensitivity settings.
    bool look = a && a->dragAxis >= 0;
    float drag = look ? Input::lookSensitivity : 1.0f;
    if (a) {
        take(smoothed ? a->smoothed : KeyRaw(*a), true);
        take(PadValue(a->padAxis, a->invertPad) * (look ? Input::stickSensitivity : 1.0f), true);
        take(FreeDrag(a->dragAxis) * drag);
    }
    auto v = s.virtualAxes.find(name);
    if (v != s.virtualAxes.end())
        for (auto& [src, value] : v->second) take(value * drag);
    // Injected values skip the sensitivity settings and arrive as given, apart from the y
    // inversion below.
    auto inj = s.injectedAxes.find(name);
    if (inj != s.injectedAxes.end()) take(inj->second, true);
    if (held) *held = bestHeld;
    return look && a->dragAxis == 1 && Input::invertLookY ? -best : best;
}

void PushEvent(const SDL_Event& e) { S().pending.push_back(e); }

// A press of a key already held is ignored, so down and the pressed list record it once. The event
// is passed along so that a release can be put off whole and handled again by the next Update.
void KeyTransition(const std::string& name, bool down, const SDL_Event& e, std::vector<SDL_Event>& deferred) {
    KeyState& k = S().keys[name];
    if (down) {
        if (!k.held) {
            k.held = true;
            k.down = true;
            S().pressed.push_back(name);
            bool pad = name.starts_with("pad ");
            S().lastDevice = pad ? InputDevice::Gamepad : InputDevice::Keyboard;
            S().lastSource = pad ? InputSource::Gamepad : InputSource::Keyboard;
        }
    } else if (k.down) {
        // Released before the frame that saw the press is over: keep the key down for this frame.
        deferred.push_back(e);
    } else if (k.held) {
        k.held = false;
        k.up = true;
    }
}

// Gives the lowest free id from 1, leaving 0 to the mouse. A finger lifted this frame still
// occupies its id, so a new touch in the same frame gets another one.
int AllocatePointerId() {
    auto& s = S();
    int id = 1;
    while (s.pointers.count(id)) ++id;
    return id;
}

// Starts afresh even if the id is still in the map, as when the mouse is clicked twice in one
// frame. A capture does not carry over from the earlier press, so it has to be set again after
// each Down.
void PointerDown(int id, Vector2 pos) {
    auto& s = S();
    PointerState& p = s.pointers[id];
    p.id = id;
    p.down = true;
    p.captured = false;
    p.beganThisFrame = true;
    p.endedThisFrame = false;
    p.position = pos;
    p.delta = {0, 0};
    s.pointerEvents.push_back({PointerEventType::Down, id, pos});
}

// Adds to delta, because several moves may arrive in one frame: x going from 10 to 14 and then 21
// gives 11. A mouse moving with no left button held has no pressed pointer and so produces no
// pointer event.
void PointerMove(int id, Vector2 pos) {
    auto& s = S();
    auto it = s.pointers.find(id);
    if (it == s.pointers.end() || !it->second.down) return;
    it->second.delta += pos - it->second.position;
    it->second.position = pos;
    s.pointerEvents.push_back({PointerEventType::Move, id, pos});
}

void PointerUp(int id, Vector2 pos) {
    auto& s = S();
    auto it = s.pointers.find(id);
    if (it == s.pointers.end() || !it->second.down) return;
    it->second.delta += pos - it->second.position;
    it->second.position = pos;
    it->second.down = false;
    it->second.endedThisFrame = true;
    s.pointerEvents.push_back({PointerEventType::Up, id, pos});
}

// Used when the window loses focus, after which the real releases may not arrive. Keys, buttons
// and pointers get their normal up edge or event, so code waiting for a release still sees one.
// With fingerIds cleared, later motion of a finger still on the glass is ignored until it goes
// down again.
void ReleaseEverything() {
    auto& s = S();
    for (auto& [name, k] : s.keys) {
        if (k.held) {
            k.held = false;
            k.up = true;
        }
    }
    for (auto& b : s.mouseButtons) {
        if (b.held) {
            b.held = false;
            b.up = true;
        }
    }
    std::vector<int> down;
    for (auto& [id, p] : s.pointers)
        if (p.down) down.push_back(id);
    for (int id : down) PointerUp(id, s.pointers[id].position);
    s.fingerIds.clear();
}

/// The triggers are axes to SDL; past half-way they also act as buttons ("Pad righttrigger"), so
/// that actions can be bound to them. Letting go below a quarter keeps a trigger resting near
/// half-way from chattering.
void TriggerAsButton(int axis, std::vector<SDL_Event>& deferred, const SDL_Event& e) {
    if (axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return;
    const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    if (!n) return;
    std::string name = "pad " + Lower(n);
    float v = S().padAxes[axis];
    // A trigger at 0.6 presses, a fall to 0.4 keeps it held, and 0.2 releases. The axis event
    // itself is what gets deferred, so the next Update comes through here again with the same
    // value.
    bool held = S().keys[name].held;
    if (!held && v > 0.5f)
        KeyTransition(name, true, e, deferred);
    else if (held && v < 0.25f)
        KeyTransition(name, false, e, deferred);
}

void Process(const SDL_Event& e, std::vector<SDL_Event>& deferred) {
    auto& s = S();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            std::string name = Lower(SDL_GetKeyName(e.key.keysym.sym));
            if (name.empty()) return;
            // Comes before the repeat test, so a held key goes on producing edit events while the
            // key state sees a single press.
            if (e.type == SDL_KEYDOWN) s.editEvents.push_back({false, name});
            if (e.type == SDL_KEYDOWN && e.key.repeat) return;
            KeyTransition(name, e.type == SDL_KEYDOWN, e, deferred);
            break;
        }
        case SDL_TEXTINPUT:
            s.editEvents.push_back({true, e.text.text});
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under this id; taking them would press
            // twice for one finger.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            s.lastDevice = InputDevice::Keyboard;
            s.lastSource = InputSource::Keyboard;
            s.mousePos = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            s.mouseSeen = true;
            PointerMove(0, s.mousePos);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0) return;
            s.lastDevice = InputDevice::Keyboard;
            s.lastSource = InputSource::Keyboard;
            s.mousePos = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            s.mouseSeen = true;
            // Unlike a key, a button pressed and released in one batch is not deferred: down and
            // up are both set in that frame and held ends false. Only the left button also acts as
            // a pointer.
            KeyState& k = s.mouseButtons[b];
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down && !k.held) {
                k.held = true;
                k.down = true;
                if (b == 0) PointerDown(0, s.mousePos);
            } else if (!down && k.held) {
                k.held = false;
                k.up = true;
                if (b == 0) PointerUp(0, s.mousePos);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            s.scroll += Vector2(e.wheel.preciseX, e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // SDL gives finger positions as fractions of the window: 0.25 in a window 1280 wide is
            // pixel 320.
            Vector2 pos(e.tfinger.x * s.windowW, e.tfinger.y * s.windowH);
            s.lastDevice = InputDevice::Keyboard;
            s.lastSource = InputSource::Touch;
            if (e.type == SDL_FINGERDOWN) {
                // A finger that goes down again without having been lifted ends its old press.
                if (auto old = s.fingerIds.find(e.tfinger.fingerId); old != s.fingerIds.end())
                    PointerUp(old->second, pos);
                int id = AllocatePointerId();
                s.fingerIds[e.tfinger.fingerId] = id;
                PointerDown(id, pos);
                return;
            }
            auto it = s.fingerIds.find(e.tfinger.fingerId);
            if (it == s.fingerIds.end()) return;
            if (e.type == SDL_FINGERMOTION) {
                PointerMove(it->second, pos);
            } else {
                PointerUp(it->second, pos);
                s.fingerIds.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Pads plugged in before the start arrive this way too.
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    // SDL hands back a pad that is already open and counts the opening again, so
                    // the extra one is closed to keep one opening per map entry.
                    if (s.pads.count(id)) {
                        SDL_GameControllerClose(pad);
                    } else {
                        s.pads[id] = pad;
                        const char* n = SDL_GameControllerName(pad);
                        Debug::Log(std::string("Gamepad connected: ") + (n ? n : "unnamed"));
                    }
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = s.pads.find(e.cdevice.which);
            if (it != s.pads.end()) {
                const char* n = SDL_GameControllerName(it->second);
                Debug::Log(std::string("Gamepad disconnected: ") + (n ? n : "unnamed"));
                SDL_GameControllerClose(it->second);
                s.pads.erase(it);
            }
            // A pad pulled out mid-press lets go of everything it held.
            for (auto& [name, k] : s.keys) {
                if (name.starts_with("pad ") && k.held) {
                    k.held = false;
                    k.up = true;
                }
            }
            // Axes are not kept apart by pad, so they go to 0 for all of them; a pad still
            // connected fills them in with its next axis event.
            std::fill(std::begin(s.padAxes), std::end(s.padAxes), 0.0f);
            if (s.pads.empty()) {
                s.lastDevice = InputDevice::Keyboard;
                if (s.lastSource == InputSource::Gamepad) s.lastSource = InputSource::Keyboard;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                // SDL's range is -32768 to 32767, so the lowest value would fall slightly below -1
                // without the clamp.
                s.padAxes[e.caxis.axis] = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
                if (std::fabs(s.padAxes[e.caxis.axis]) > 0.5f) {
                    s.lastDevice = InputDevice::Gamepad;
                    s.lastSource = InputSource::Gamepad;
                }
                TriggerAsButton(e.caxis.axis, deferred, e);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* b =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (!b) return;
            KeyTransition("pad " + Lower(b), e.type == SDL_CONTROLLERBUTTONDOWN, e, deferred);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Input::SetWindowSize(e.window.data1, e.window.data2);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseEverything();
            }
            break;
        default:
            break;
    }
}

/// This frame's input as a recorder keeps it: what changed since the last recorded frame.
InputFrame Capture() {
    auto& s = S();
    InputFrame f;
    for (const std::string& name : s.pressed) f.keys.push_back({name, true});
    std::vector<std::string> ups;
    for (auto& [name, k] : s.keys)
        if (k.up) ups.push_back(name);
    // Sorted because the key map has no fixed order, and the same input should give the same
    // recording.
    std::sort(ups.begin(), ups.end());
    for (auto& name : ups) f.keys.push_back({name, false});
    for (int b = 0; b < 3; ++b) {
        if (s.mouseButtons[b].down) f.mouseDown |= static_cast<unsigned char>(1 << b);
        if (s.mouseButtons[b].up) f.mouseUp |= static_cast<unsigned char>(1 << b);
    }
    auto& seen = s.seen;
    if (s.mouseSeen && (!seen.mouseSeen || s.mousePos != seen.mousePos)) f.mousePosition = s.mousePos;
    f.scroll = s.scroll;
    for (auto& e : s.pointerEvents) f.pointers.push_back({e.type, e.pointerId, e.position});
    for (auto& e : s.editEvents) f.edits.push_back({e.isText, e.text});
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        if (s.padAxes[a] != seen.padAxes[a]) f.padAxes.emplace_back(a, s.padAxes[a]);
    std::map<std::string, float> held(s.injectedAxes.begin(), s.injectedAxes.end());
    for (auto& [name, v] : held) {
        auto it = seen.heldAxes.find(name);
        if (it == seen.heldAxes.end() || it->second != v) f.heldAxes.push_back({name, v});
    }
    // An axis let go since the last recorded frame is written without a value, which Apply takes
    // as an order to erase it.
    for (auto& [name, v] : seen.heldAxes)
        if (!held.count(name)) f.heldAxes.push_back({name, std::nullopt});
    if (s.lastDevice != seen.device) f.device = s.lastDevice;
    if (s.lastSource != seen.source) f.source = s.lastSource;
    if (s.windowW != seen.windowW || s.windowH != seen.windowH) f.windowSize = std::pair(s.windowW, s.windowH);

    seen.mousePos = s.mousePos;
    seen.mouseSeen = s.mouseSeen;
    std::copy(std::begin(s.padAxes), std::end(s.padAxes), std::begin(seen.padAxes));
    seen.heldAxes = std::move(held);
    seen.device = s.lastDevice;
    seen.source = s.lastSource;
    seen.windowW = s.windowW;
    seen.windowH = s.windowH;
    return f;
}

/// Plays a recorded frame in place of the devices' events.
void Apply(const InputFrame& f) {
    auto& s = S();
    // The edges are set directly instead of through KeyTransition, because any putting off of
    // releases already happened when the frame was recorded.
    for (auto& k : f.keys) {
        KeyState& state = s.keys[k.name];
        state.held = k.down;
        (k.down ? state.down : state.up) = true;
        if (k.down) s.pressed.push_back(k.name);
    }
    // No pointer is started here, since the frame carries pointer events separately. Down is
    // handled before up, so a click within one frame ends with the button not held.
    for (int b = 0; b < 3; ++b) {
        KeyState& state = s.mouseButtons[b];
        if (f.mouseDown & (1 << b)) state.held = state.down = true;
        if (f.mouseUp & (1 << b)) {
            state.held = false;
            state.up = true;
        }
    }
    if (f.mousePosition) {
        s.mousePos = *f.mousePosition;
        s.mouseSeen = true;
    }
    s.scroll = f.scroll;
    for (auto& p : f.pointers) {
        if (p.type == PointerEventType::Down)
            PointerDown(p.id, p.position);
        else if (p.type == PointerEventType::Move)
            PointerMove(p.id, p.position);
        else
            PointerUp(p.id, p.position);
    }
    for (auto& e : f.edits) s.editEvents.push_back({e.isText, e.text});
    // The index comes from the recording and is checked before use. Trigger buttons are not
    // derived again, as they are among the recorded keys.
    for (auto& [axis, v] : f.padAxes)
        if (axis >= 0 && axis < SDL_CONTROLLER_AXIS_MAX) s.padAxes[axis] = v;
    for (auto& h : f.heldAxes) {
        if (h.value)
            s.injectedAxes[h.name] = *h.value;
        else
            s.injectedAxes.erase(h.name);
    }
    if (f.device) s.lastDevice = *f.device;
    if (f.source) s.lastSource = *f.source;
    if (f.windowSize) Input::SetWindowSize(f.windowSize->first, f.windowSize->second);
}

}

float Input::GetAxis(const std::string& name) { return Combine(name, true); }
bool Input::AxisIsHeld(const std::string& name) {
    bool held = false;
    Combine(name, true, &held);
    return held;
}
float Input::GetAxisRaw(const std::string& name) { return Combine(name, false); }

bool Input::GetKey(const std::string& name) {
    return AnyKey(name, [](const std::string& n) {
        auto* k = FindKey(n);
        return k && k->held;
    });
}
bool Input::GetKeyDown(const std::string& name) {
    return AnyKey(name, [](const std::string& n) {
        auto* k = FindKey(n);
        return k && k->down;
    });
}
bool Input::GetKeyUp(const std::string& name) {
    return AnyKey(name, [](const std::string& n) {
        auto* k = FindKey(n);
        return k && k->up;
    });
}
bool Input::BackPressed() { return GetKeyDown("escape") || GetKeyDown("pad b") || GetKeyDown("pad back"); }
bool Input::BackHeld() { return GetKey("escape") || GetKey("pad b") || GetKey("pad back"); }

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseButtons[b].held; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseButtons[b].down; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseButtons[b].up; }
Vector2 Input::mousePosition() { return S().mousePos; }
bool Input::mousePresent() { return S().mouseSeen; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

// Leaves out the mouse's pointer 0 but still counts a finger lifted this frame, which GetTouch
// reports as Ended.
int Input::touchCount() {
    int n = 0;
    for (auto& [id, p] : S().pointers)
        if (id > 0) ++n;
    return n;
}

// The index counts fingers by ascending id and shifts when a lower one goes, so use fingerId to
// follow a finger across frames. An index out of range gives a default Touch.
Touch Input::GetTouch(int index) {
    int n = 0;
    for (auto& [id, p] : S().pointers) {
        if (id <= 0) continue;
        if (n++ != index) continue;
        Touch t;
        t.fingerId = id;
        t.position = p.position;
        t.deltaPosition = p.delta;
        // Ended is tested first, so a tap that begins and ends within one frame is reported as
        // Ended, not Began.
        t.phase = p.endedThisFrame           ? TouchPhase::Ended
                  : p.beganThisFrame         ? TouchPhase::Began
                  : (p.delta.x || p.delta.y) ? TouchPhase::Moved
                                             : TouchPhase::Stationary;
        return t;
    }
    return {};
}

const std::vector<PointerEvent>& Input::pointerEvents() { return S().pointerEvents; }
const std::vector<TextEditEvent>& Input::textEditEvents() { return S().editEvents; }

// A captured pointer no longer feeds FreeDrag, so its movement does not turn the look axes. An id
// not in the map is ignored.
void Input::SetPointerCaptured(int id, bool captured) {
    auto it = S().pointers.find(id);
    if (it != S().pointers.end()) it->second.captured = captured;
}

void Input::HandleEvent(const SDL_Event& event) { PushEvent(event); }

void Input::Update() {
    auto& s = S();
    // A second call in the same frame must not clear the edges that the first one set.
    if (s.lastFrame == Time::frameCount()) return;
    s.lastFrame = Time::frameCount();

    for (auto& [name, k] : s.keys) k.down = k.up = false;
    for (auto& b : s.mouseButtons) b.down = b.up = false;
    s.pressed.clear();
    s.pointerEvents.clear();
    s.editEvents.clear();
    s.scroll = {0, 0};
    // A pointer that is not down here was lifted in an earlier frame, so its Ended phase has been
    // shown and it can go.
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        if (!it->second.down) {
            it = s.pointers.erase(it);
            continue;
        }
        it->second.delta = {0, 0};
        it->second.beganThisFrame = false;
        ++it;
    }

    if (s.source) {
        // The devices' events are not this run's input while a replay plays.
        s.pending.clear();
        InputFrame f;
        s.source(f);
        Apply(f);
    } else {
        std::vector<SDL_Event> events;
        // Swapping leaves pending empty to receive the releases put off. They go in at the front
        // because they are older than any event still to come.
        events.swap(s.pending);
        std::vector<SDL_Event> deferred;
        for (const SDL_Event& e : events) Process(e, deferred);
        s.pending.insert(s.pending.begin(), deferred.begin(), deferred.end());
    }
    // Runs before the smoothing below, which is not recorded: a replay works it out again from the
    // keys and the frame time.
    if (s.recorder) s.recorder(Capture());

    const float dt = Time::unscaledDeltaTime();
    for (auto& a : s.axes) {
        float target = KeyRaw(a);
        if (target != 0) {
            // Turning round starts from 0 instead of unwinding the old direction first: at 0.8
            // with the opposite key pressed, a frame of 0.02 s gives -0.06, not 0.74.
            if (a.smoothed != 0 && Mathf::Sign(a.smoothed) != Mathf::Sign(target)) a.smoothed = 0;
            a.smoothed = Mathf::MoveTowards(a.smoothed, target, kKeySensitivity * dt);
        } else {
            a.smoothed = Mathf::MoveTowards(a.smoothed, 0, kKeyGravity * dt);
        }
    }
}

// Leaves open pads, window size, canvas scale, recorder and source as they are. seen takes the
// current window size, so that the next recorded frame does not report it as a change.
void Input::Reset() {
    auto& s = S();
    s.pending.clear();
    s.keys.clear();
    for (auto& b : s.mouseButtons) b = {};
    s.scroll = {0, 0};
    s.mousePos = {0, 0};
    s.mouseSeen = false;
    s.pointers.clear();
    s.fingerIds.clear();
    s.pointerEvents.clear();
    s.editEvents.clear();
    std::fill(std::begin(s.padAxes), std::end(s.padAxes), 0.0f);
    s.DefineAxes();
    s.virtualAxes.clear();
    s.injectedAxes.clear();
    s.lastFrame = -1;
    s.pressed.clear();
    s.lastDevice = InputDevice::Keyboard;
    s.lastSource = InputSource::Keyboard;
    s.rumbles = 0;
    s.seen = {};
    s.seen.windowW = s.windowW;
    s.seen.windowH = s.windowH;
}

void Input::SetFrameRecorder(std::function<void(const InputFrame&)> recorder) {
    S().recorder = std::move(recorder);
    // A recording starts from what the input holds now, as the player starts from it.
    S().seen = {};
}

void Input::SetFrameSource(std::function<void(InputFrame&)> source) { S().source = std::move(source); }

InputDevice Input::lastDevice() { return S().lastDevice; }
InputSource Input::lastSource() { return S().lastSource; }
void Input::SetLastSource(InputSource source) { S().lastSource = source; }
const std::vector<std::string>& Input::pressedThisFrame() { return S().pressed; }

std::vector<std::string> Input::gamepads() {
    std::vector<std::string> out;
    for (auto& [id, pad] : S().pads) {
        const char* n = SDL_GameControllerName(pad);
        out.emplace_back(n ? n : "unnamed");
    }
    return out;
}

void Input::Rumble(float low, float high, int milliseconds) {
    auto& s = S();
    // Silent while the player uses keyboard, mouse or touch. The count below rises with each
    // accepted call, whether or not a pad has motors.
    if (s.lastDevice != InputDevice::Gamepad) return;
    ++s.rumbles;
    auto level = [](float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 0xFFFF)); };
    // Pads without motors answer with an error, which is no reason to stop.
    for (auto& [id, pad] : s.pads)
        SDL_GameControllerRumble(pad, level(low), level(high), static_cast<Uint32>(std::max(0, milliseconds)));
}

int Input::rumbleCount() { return S().rumbles; }

// Kept at 1 or more because InjectTouch divides by the size and the default canvas scale is
// computed from it.
void Input::SetWindowSize(int width, int height) {
    S().windowW = std::max(1, width);
    S().windowH = std::max(1, height);
}

Vector2 Input::windowSize() { return {static_cast<float>(S().windowW), static_cast<float>(S().windowH)}; }

void Input::SetCanvasScale(float scale) {
    S().canvasScale = scale;
    S().canvasScaleSet = true;
}

float Input::canvasScale() {
    auto& s = S();
    if (s.canvasScaleSet) return s.canvasScale;
    // The default canvas: a 1280x720 reference matched half on width, half on height.
    return std::sqrt((s.windowW / 1280.0f) * (s.windowH / 720.0f));
}

// Keeps one value per source and axis, so a source replaces its own value and leaves the others
// alone. The value stays in force until it is changed, cleared or Reset, so a source that goes
// away has to call ClearVirtualAxis.
void Input::SetVirtualAxis(const std::string& axis, const void* source, float value) {
    auto& list = S().virtualAxes[axis];
    for (auto& entry : list) {
        if (entry.first == source) {
            entry.second = value;
            return;
        }
    }
    list.emplace_back(source, value);
}

void Input::ClearVirtualAxis(const void* source) {
    for (auto& [name, list] : S().virtualAxes)
        std::erase_if(list, [&](const std::pair<const void*, float>& e) { return e.first == source; });
}

void Input::SetAxis(const std::string& axis, float value) { S().injectedAxes[axis] = value; }
void Input::ReleaseAxis(const std::string& axis) { S().injectedAxes.erase(axis); }

// Queues the kind of event a device would send, so it takes the same way through Process at the
// next Update. Returns false, with nothing queued, when SDL does not know the name.
bool Input::InjectKey(const std::string& name, bool down) {
    std::string n = Normalise(name);
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    if (n.starts_with("pad ")) {
        SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(n.substr(4).c_str());
        // SDL treats the triggers as axes, so they go in fully pulled or released and become a
        // button again in TriggerAsButton.
        if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            InjectGamepadAxis(axis, down ? 1.0f : 0.0f);
            return true;
        }
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(n.substr(4).c_str());
        if (b == SDL_CONTROLLER_BUTTON_INVALID) return false;
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    } else {
        SDL_Keycode sym = SDL_GetKeyFromName(n.c_str());
        if (sym == SDLK_UNKNOWN) return false;
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    }
    HandleEvent(e);
    return true;
}

// Both events are queued together, yet the press lasts a frame: the first Update sees down and
// puts the release off to the second.
bool Input::TapKey(const std::string& name) { return InjectKey(name, true) && InjectKey(name, false); }

void Input::InjectText(const std::string& utf8) {
    // SDL carries at most 31 bytes per event; split between code points.
    size_t i = 0;
    while (i < utf8.size()) {
        // The loop below steps back while the cut would fall inside a character: if a two-byte
        // letter fills bytes 30 and 31, the first piece ends before byte 30 and the letter opens
        // the next one. The zeroed event supplies the closing null.
        size_t end = std::min(utf8.size(), i + 31);
        while (end < utf8.size() && end > i && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, utf8.data() + i, end - i);
        HandleEvent(e);
        i = end;
    }
}

void Input::InjectMouseButton(int button, bool down, Vector2 position) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button == 0 ? SDL_BUTTON_LEFT : button == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(std::lround(position.x));
    e.button.y = static_cast<Sint32>(std::lround(position.y));
    HandleEvent(e);
}

void Input::InjectMouseMove(Vector2 position) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(std::lround(position.x));
    e.motion.y = static_cast<Sint32>(std::lround(position.y));
    HandleEvent(e);
}

void Input::InjectTouch(int finger, PointerEventType type, Vector2 position) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type == PointerEventType::Down   ? SDL_FINGERDOWN
             : type == PointerEventType::Move ? SDL_FINGERMOTION
                                              : SDL_FINGERUP;
    e.tfinger.touchId = kInjectedTouchId;
    e.tfinger.fingerId = finger;
    // Undoes the multiplication in Process: 320 in a window 1280 wide goes in as 0.25 and comes
    // back as 320, as long as the window keeps its size.
    e.tfinger.x = position.x / S().windowW;
    e.tfinger.y = position.y / S().windowH;
    e.tfinger.pressure = 1;
    HandleEvent(e);
}

void Input::InjectGamepadAxis(int axis, float value) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    // Process divides by the same 32767, so a full 1 or -1 arrives unchanged.
    e.caxis.value = static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    HandleEvent(e);
}
