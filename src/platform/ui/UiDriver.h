#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Value.h"

class Button;
class Selectable;

/// Acts on UI elements the way a player does, for scenarios and tests: every action injects
/// finger events (and keys and text) at the element's position, which the UI module routes in
/// the next frame's input phase like any touch. Each action returns an empty string on success,
/// else why it cannot be done: the element is hidden, is not on a shown canvas, cannot be used,
/// is outside the window, or is covered by another element (named by its path).
class UiDriver {
public:
    /// Press and release at the element's centre.
    static std::string Click(GameObject* element);
    /// Press at the element's centre and hold until Release.
    static std::string Press(GameObject* element);
    /// Lifts the finger of an earlier Press (wherever the element is now).
    static std::string Release(GameObject* element);
    /// Focuses an input field with a press, replaces its text with `text` (End, Backspaces, the
    /// typed text) and ends the edit with Return.
    static std::string Type(GameObject* element, const std::string& text);
    /// Opens a dropdown (unless open) and presses option `option` of its list.
    static std::string Choose(GameObject* element, int option);
    /// Presses a slider where `value` lies on its track and lets go.
    static std::string Slide(GameObject* element, float value);
    /// Clicks a toggle.
    static std::string Flip(GameObject* element);

    /// Why a press at `point` (default: the element's centre) would not reach the element, or
    /// empty; `where` receives the point in window pixels.
    static std::string CheckReachable(GameObject* element, Vector2* where = nullptr, const Vector2* point = nullptr);

    /// The active, interactable button whose click (else pointer-down or pointer-up) binding
    /// calls TYPE.OPERATION, with that argument when one is given; the first in scene order.
    /// Null if none; `why` then says what was found instead.
    static Button* FindButton(const std::string& type, const std::string& operation, const Value* argument = nullptr,
                              std::string* why = nullptr);
    /// Any active control (button, slider, toggle, dropdown, input field) with a binding that
    /// calls TYPE.OPERATION (with that argument); the first in scene order.
    static Selectable* FindBound(const std::string& type, const std::string& operation,
                                 const Value* argument = nullptr);
    /// Lifts every finger the driver holds (scene changes, the end of a scenario).
    static void ReleaseAll();
};
