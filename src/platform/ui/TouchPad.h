#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"

/// How a touch pad turns a drag into axis values.
enum class TouchPadMode {
    /// This frame's movement in reference units times `sensitivity` (a look pad).
    Delta,
    /// The offset from where the press began over half the pad's size, -1..1 (a stick pad).
    Offset
};

/// A drag area (usually transparent, behind the buttons) that drives `horizontalAxis` and
/// `verticalAxis` ("Horizontal_Touch", "Vertical_Touch") while a press that began on it lasts.
class TouchPad : public Behaviour, public PointerTarget, public UiPaintable {
public:
    static void Register(TypeRegistry& r);
    std::string horizontalAxis = "Horizontal_Touch";
    std::string verticalAxis = "Vertical_Touch";
    TouchPadMode mode = TouchPadMode::Delta;
    float sensitivity = 0.1f;

    bool isHeld() const { return pointerId_ >= 0; }
    Vector2 value() const { return value_; }

    void OnPointerDown(const PointerData& data) override;
    void OnDrag(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void Paint(UiPainter&) override {}
    /// Writes this frame's axis values (the UI module calls it after routing the pointers).
    void EndFrame();

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<TouchPad*>& Live();

private:
    int pointerId_ = -1;
    Vector2 start_{0, 0};
    Vector2 last_{0, 0};
    Vector2 moved_{0, 0};
    Vector2 value_{0, 0};
    Vector2 halfSize_{1, 1};
};
