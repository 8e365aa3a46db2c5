#pragma once
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between minValue and maxValue picked by pressing or dragging along the slider.
/// With `fillRect` and/or `handleRect` set (children in the scene), the slider moves their
/// anchors to the value and maps the pointer over the handle's (or fill's) parent; without
/// them it draws its own track, fill and knob over its rectangle. `onValueChanged` passes the
/// new value when the binding has no argument of its own.
class Slider : public Selectable {
public:
    static void Register(TypeRegistry& r);
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent onValueChanged;

    /// Clamps (and rounds, with wholeNumbers) and notifies when the value changes. Writing
    /// `value` directly does not notify.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    /// Where on the window a value lies on the track (scenarios slide there).
    bool WindowPointFor(float v, Vector2& out) const;

    void OnPointerDown(const PointerData& data) override;
    void OnDrag(const PointerData& data) override;
    void Refresh() override;
    void Paint(UiPainter& painter) override;
    std::vector<const UiEvent*> Events() const override { return {&onValueChanged}; }

private:
    float Constrain(float v) const;
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    /// The frame and local rectangle that the value maps onto.
    bool Track(UiFrame& frame, UiRect& track) const;
    void SetFromPointer(const PointerData& data);
};
