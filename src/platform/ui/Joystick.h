#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"

/// The on-screen stick: a press on its base puts the knob under the finger, a drag moves it up
/// to `movementRange` from the centre, and the offset over the range is written to the axes
/// (`horizontalAxis`, `verticalAxis`, -1..1). Lifting the finger, or Release(), returns it to
/// rest. The knob is `knob` when set (a child in the scene), else drawn by the joystick; the
/// base is the object's own image, or drawn when it has none. The knob also shows axis values
/// that come from keys, a gamepad or a scenario.
class Joystick : public Behaviour, public PointerTarget, public UiPaintable {
public:
    static void Register(TypeRegistry& r);
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Reference units; 0 means half the base's smaller side.
    float movementRange = 0;
    Ref<RectTransform> knob;

    /// Lets go, as if the finger had been lifted: the axes return to 0 (a held scenario axis
    /// too) and the current press no longer moves the knob.
    void Release();
    /// The stick's own value, -1..1 on each axis.
    Vector2 value() const { return value_; }
    bool isHeld() const { return held_; }

    void OnPointerDown(const PointerData& data) override;
    void OnDrag(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void Paint(UiPainter& painter) override;
    /// Places the knob (the UI module calls it before each layout).
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Joystick*>& Live();

private:
    void Move(const PointerData& data);
    void Write();
    float Range(const UiRect& rect) const;
    Vector2 Shown() const;
    Vector2 value_{0, 0};
    bool held_ = false;
};
