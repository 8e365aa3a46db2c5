#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

class UiModule;
class UiPainter;
class Selectable;
struct UiFrame;

/// Keyboard and gamepad control of every screen: the arrow keys or the D-pad move a focus between
/// the controls a player could press now (shown, interactable, not covered), to the nearest one in
/// that direction; Return or the pad's A presses the focused control (a button clicks, a toggle
/// flips, a dropdown steps to its next option, an input field starts editing); left and right move
/// a focused slider. The first arrow press focuses the top-left control; a press of the mouse or a
/// finger hides the focus again. Canvases with `navigation` off (the in-play HUD) take no part.
class FocusNavigator {
public:
    /// Runs in the UI module's input phase, after pointers and shortcuts.
    void Input(UiModule& ui, bool pointerPressed);
    /// Draws the focus ring over everything else.
    void Paint(UiModule& ui, UiPainter& painter);
    void Clear();
    /// The focused control, if any.
    Selectable* focused() const;
    /// A press on the focused control is held by this key (for the back-key rule of shortcuts).
    const std::string& heldKey() const { return heldKey_; }

    static constexpr float SliderStep = 0.1f;

private:
    std::vector<Selectable*> Candidates(UiModule& ui);
    static Selectable* First(UiModule& ui, const std::vector<Selectable*>& candidates);
    void Focus(Selectable* s);
    void Move(UiModule& ui, const std::vector<Selectable*>& candidates, float dx, float dy);
    void Press(UiModule& ui, const std::string& key);
    void Release(UiModule& ui);

    Ref<Selectable> focused_;
    Ref<Selectable> pressed_;
    std::string heldKey_;
    bool active_ = false;
};
