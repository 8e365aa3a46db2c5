#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/input/InputActions.h"
#include "platform/input/InputFrame.h"

union SDL_Event;

/// What happened to a pointer (the mouse's left button or one finger) during a frame.
enum class PointerEventType { Down, Move, Up };

/// One pointer event, in the order the devices reported them. Positions are window pixels,
/// origin top-left, y down.
struct PointerEvent {
    PointerEventType type = PointerEventType::Down;
    /// 0 is the mouse; fingers get 1, 2, ... while they touch.
    int pointerId = 0;
    Vector2 position{0, 0};
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// A finger on the screen this frame.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

/// One step of text editing, in arrival order: typed text, or an editing key press (key repeats
/// included) by its lower-case key name ("backspace", "left", "return"...).
struct TextEditEvent {
    bool isText = false;
    std::string text;
};

/// The game's input: named axes, keys by SDL key name, mouse, touches and gamepads. Devices feed
/// it through HandleEvent; Update (once per frame, from the input phase) turns what arrived into
/// this frame's state. Scenarios and tests inject input as SDL events, so that it takes the same
/// path as a real device.
class Input {
public:
    /// Smoothed value of an axis in -1..1: "Horizontal"/"Vertical" (on-screen joystick, WASD, left
    /// stick), "Horizontal_Touch"/"Vertical_Touch" (touch pad, mouse drag, arrow keys, right stick).
    /// Keys ramp with gravity and sensitivity; sticks, drags and the on-screen controls are raw.
    /// The source with the largest magnitude wins.
    static float GetAxis(const std::string& name);
    /// As GetAxis without key smoothing.
    static float GetAxisRaw(const std::string& name);
    /// Whether GetAxis's value this frame came from something held (keys, a stick, a held axis),
    /// which means a rate to apply per second, rather than from a drag or the touch pad, which
    /// means a distance moved this frame.
    static bool AxisIsHeld(const std::string& name);

    /// Keys by SDL key name, case-insensitive ("Space", "F", "Escape", "Left Shift"), gamepad
    /// buttons as "Pad A", "Pad B", "Pad Back", "Pad Start", "Pad X", "Pad Y"..., and the key and
    /// button bound to a rebindable action as "action:ID" (InputActions). "A|B" is either.
    static bool GetKey(const std::string& name);
    /// Went down this frame. A press always lasts at least one frame, even if the key was
    /// released before the frame began.
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    /// The back key (Escape, gamepad B or Back) went down this frame.
    static bool BackPressed();
    /// The back key is held.
    static bool BackHeld();

    /// Mouse buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Window pixels, origin top-left.
    static Vector2 mousePosition();
    /// A mouse has reported where it is (hover effects need one).
    static bool mousePresent();
    static Vector2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);

    /// This frame's pointer events in order (the UI routes them).
    static const std::vector<PointerEvent>& pointerEvents();
    /// This frame's typed text and editing keys in order (the focused input field reads them).
    static const std::vector<TextEditEvent>& textEditEvents();
    /// Set by the UI when a pointer went down on a UI element: its drag then no longer turns the
    /// touch axes.
    static void SetPointerCaptured(int pointerId, bool captured);

    /// Called by the app's loop for every SDL event.
    static void HandleEvent(const SDL_Event& event);
    /// Turns the events that arrived since the last frame into this frame's state. Runs once per
    /// engine frame however often it is called (the input and UI modules both call it).
    static void Update();
    /// Forgets every key, pointer, axis and injected value (tests, scene changes).
    static void Reset();

    /// The window's size in pixels, from the app (1280x720 until told).
    static void SetWindowSize(int width, int height);
    static Vector2 windowSize();
    /// Window pixels per reference pixel of the main canvas; drags are measured in reference
    /// pixels so that they feel the same at any window size.
    static void SetCanvasScale(float scale);
    static float canvasScale();

    /// Touch-axis units per reference pixel of free drag (outside the UI) per frame.
    static inline float dragSensitivity = 0.1f;
    /// The player's look settings: a factor on mouse and touch drags (free and on the touch pad),
    /// one on the right stick, and whether looking up and down is inverted (every source).
    static inline float lookSensitivity = 1.0f;
    static inline float stickSensitivity = 1.0f;
    static inline bool invertLookY = false;

    /// The device the player used last: a key, the mouse or a touch make it the keyboard; a pad
    /// button or a stick pushed past its dead zone the gamepad. Button hints follow it.
    static InputDevice lastDevice();
    /// As lastDevice, telling a finger on the screen apart from the keyboard and mouse: the one
    /// place that decides which face the HUD shows. Starts as the keyboard.
    static InputSource lastSource();
    /// For a platform that knows better before any input arrives (a phone's browser starts on
    /// touch).
    static void SetLastSource(InputSource source);
    /// Every key and pad button that went down this frame, in order, by the names GetKey takes
    /// ("Space", "Pad a"): what the options screen binds when it waits for a press.
    static const std::vector<std::string>& pressedThisFrame();
    /// Names of the gamepads plugged in now.
    static std::vector<std::string> gamepads();
    /// Shakes the gamepads that can (low and high frequency motors, 0..1) for a time; nothing
    /// when none is plugged in, or while the keyboard is the last device used.
    static void Rumble(float low, float high, int milliseconds);
    /// How many rumbles were asked for while a pad was in use (tests, scenarios).
    static int rumbleCount();

    /// A value written by an on-screen control (joystick, touch pad) for an axis; `source`
    /// identifies the writer. Zero clears it.
    static void SetVirtualAxis(const std::string& axis, const void* source, float value);
    static void ClearVirtualAxis(const void* source);

    /// Holds an axis at a value until changed (scenarios: `axis NAME VALUE`), like a stick held
    /// there. The on-screen joystick's release lets go of it.
    static void SetAxis(const std::string& axis, float value);
    static void ReleaseAxis(const std::string& axis);

    /// Presses or releases a key (or "Pad ..." button) through an SDL event. False if the name
    /// is no key.
    static bool InjectKey(const std::string& name, bool down);
    /// Down now, up on the next frame.
    static bool TapKey(const std::string& name);
    /// Types UTF-8 text through SDL text-input events.
    static void InjectText(const std::string& utf8);
    /// Mouse events at a window position (button 0 left, 1 right, 2 middle).
    static void InjectMouseButton(int button, bool down, Vector2 position);
    static void InjectMouseMove(Vector2 position);
    /// A finger event at a window position (sub-pixel precise). `finger` is any number chosen by
    /// the caller to tell fingers apart.
    static void InjectTouch(int finger, PointerEventType type, Vector2 position);
    /// A gamepad stick or trigger, by SDL game-controller axis number, in -1..1.
    static void InjectGamepadAxis(int axis, float value);

    /// Called at the end of every update with what this frame's input was (replays record it).
    /// Empty to stop.
    static void SetFrameRecorder(std::function<void(const InputFrame&)> recorder);
    /// While set, every update ignores the devices and takes its frame from `source` instead
    /// (a replay playing). Empty to give the devices back.
    static void SetFrameSource(std::function<void(InputFrame&)> source);
};
