/*
 * Turns a pointer position into a value and a value back into a place on the track. Pointer input
 * goes through Track to a fraction of 0 to 1, then through SetValue, which constrains, stores and
 * notifies. Refresh writes the fraction into the anchors of the scene's parts, while Paint draws
 * the slider itself when it has none. A reversed direction flips the fraction at these edges, so
 * the stored value never depends on direction.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

float Slider::Constrain(float v) const {
    // The limits may be given in either order, but Clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    v = Constrain(v);
    // The comparison comes after constraining: with wholeNumbers, a drag from 2.1 to 2.3 stays at
    // 2 and does not notify.
    if (v == value) return;
    // Stored before the event, so that a handler reading `value` sees the new one.
    value = v;
    Value arg(static_cast<double>(v));
    onValueChanged.Invoke(&arg);
}

void Slider::SetValueWithoutNotify(float v) { value = Constrain(v); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A swapped one works by its signs: from 10 to 0, the
    // value 2 gives -8 / -10 = 0.8.
    if (maxValue == minValue) return 0;
    return Mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

bool Slider::Track(UiFrame& frame, UiRect& track) const {
    // The handle wins over the fill. The parent's rectangle is used because the anchors that
    // Refresh sets are fractions of it.
    const RectTransform* part = handleRect.get() ? handleRect.get() : fillRect.get();
    if (part && part->transform()->parent()) {
        if (!UiLayout::Compute(*part->transform()->parent()->gameObject(), frame)) return false;
        track = frame.rect;
        return true;
    }
    if (!UiLayout::Compute(*gameObject(), frame)) return false;
    track = frame.rect;
    // The knob's centre stays inside the rectangle.
    if (horizontal()) {
        // A 200 by 40 slider is inset by 20 at each end, leaving 160. The quarter limit keeps at
        // least half the width on a short one: 30 by 40 is inset by 7.5, leaving 15.
        float inset = std::min(track.height * 0.5f, track.width * 0.25f);
        track.x += inset;
        track.width -= 2 * inset;
    } else {
        float inset = std::min(track.width * 0.5f, track.height * 0.25f);
        track.y += inset;
        track.height -= 2 * inset;
    }
    return true;
}

void Slider::SetFromPointer(const PointerData& data) {
    UiFrame f;
    UiRect track;
    if (!Track(f, track)) return;
    Vector2 p = f.ToLocal(data.position);
    // With a track from -80 and 160 wide, a pointer at 40 gives 120 / 160 = 0.75. Past the ends
    // the clamp below holds the value at its limit.
    float t = horizontal() ? (track.width > 0 ? (p.x - track.x) / track.width : 0)
                           : (track.height > 0 ? (p.y - track.y) / track.height : 0);
    t = Mathf::Clamp01(t);
    if (reversed()) t = 1 - t;
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerData& data) {
    // The base counts the press first, so isPressed is already true for handlers of the value
    // change.
    Selectable::OnPointerDown(data);
    SetFromPointer(data);
}

void Slider::OnDrag(const PointerData& data) { SetFromPointer(data); }

bool Slider::WindowPointFor(float v, Vector2& out) const {
    UiFrame f;
    UiRect track;
    if (!Track(f, track)) return false;
    // The inverse of SetFromPointer: the same track and the same flip, so pressing the returned
    // point picks v again, within rounding.
    float t = maxValue == minValue ? 0 : Mathf::Clamp01((Constrain(v) - minValue) / (maxValue - minValue));
    if (reversed()) t = 1 - t;
    Vector2 local = horizontal() ? Vector2(track.x + t * track.width, track.center().y)
                                 : Vector2(track.center().x, track.y + t * track.height);
    out = f.ToWindow(local);
    return true;
}

void Slider::Refresh() {
    float t = normalizedValue();
    if (reversed()) t = 1 - t;
    if (RectTransform* fill = fillRect.get()) {
        if (horizontal()) {
            // The fill grows from the end where the value is lowest. Reversed at 0.3, t is 0.7 and
            // the fill spans 0.7 to 1. The anchors across the slider are left alone.
            fill->anchorMin.x = reversed() ? t : 0;
            fill->anchorMax.x = reversed() ? 1 : t;
        } else {
            fill->anchorMin.y = reversed() ? t : 0;
            fill->anchorMax.y = reversed() ? 1 : t;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        if (horizontal()) {
            // Equal anchors span nothing, so the handle keeps its own sizeDelta as its length.
            handle->anchorMin.x = handle->anchorMax.x = t;
        } else {
            handle->anchorMin.y = handle->anchorMax.y = t;
        }
    }
}

void Slider::Paint(UiPainter& painter) {
    if (fillRect || handleRect) return;
    const UiStyle& st = UiStyle::Get();
    const UiRect& r = painter.frame().rect;
    float t = normalizedValue();
    if (reversed()) t = 1 - t;
    auto pill = Sprite::Get("pill");
    auto knob = Sprite::Get("knob");
    if (horizontal()) {
        // The same inset as in Track; the two must change together, or the knob would not sit
        // under the pointer.
        float radius = std::min(r.height * 0.5f, r.width * 0.25f);
        float thick = std::max(4.0f, r.height * 0.34f);
        // The bar reaches half its thickness past the knob's end positions, to make room for its
        // round ends.
        UiRect bar{r.x + radius - thick * 0.5f, r.center().y - thick * 0.5f, r.width - 2 * radius + thick, thick};
        painter.DrawSprite(pill.get(), bar, st.Palette("track"));
        float cx = r.x + radius + t * (r.width - 2 * radius);
        // The fill stops at the knob's centre, where the knob covers its end.
        UiRect fill = reversed() ? UiRect{cx, bar.y, bar.xMax() - cx, thick} : UiRect{bar.x, bar.y, cx - bar.x, thick};
        painter.DrawSprite(pill.get(), fill, st.Palette("fill"));
        float k = isPressed() ? 1.08f : 1.0f;
        // Pressed, the radius is 0.92 * 1.08 = 0.9936 of the inset, so the grown knob still fits
        // inside the rectangle.
        float kr = radius * 0.92f * k;
        UiRect handle{cx - kr, r.center().y - kr, 2 * kr, 2 * kr};
        painter.DropShadow(handle, 0.8f, knob.get(), st.Palette("handle"));
        painter.DrawSprite(knob.get(), handle, st.Palette("handle"));
    } else {
        // The same geometry with the axes swapped.
        float radius = std::min(r.width * 0.5f, r.height * 0.25f);
        float thick = std::max(4.0f, r.width * 0.34f);
        UiRect bar{r.center().x - thick * 0.5f, r.y + radius - thick * 0.5f, thick, r.height - 2 * radius + thick};
        painter.DrawSprite(pill.get(), bar, st.Palette("track"));
        float cy = r.y + radius + t * (r.height - 2 * radius);
        UiRect fill = reversed() ? UiRect{bar.x, cy, thick, bar.yMax() - cy} : UiRect{bar.x, bar.y, thick, cy - bar.y};
        painter.DrawSprite(pill.get(), fill, st.Palette("fill"));
        float k = isPressed() ? 1.08f : 1.0f;
        float kr = radius * 0.92f * k;
        painter.DrawSprite(knob.get(), {r.center().x - kr, cy - kr, 2 * kr, 2 * kr}, st.Palette("handle"));
    }
}

void Slider::Register(TypeRegistry& r) {
    r.Enum<SliderDirection>({"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    r.Type<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Op("SetValue", &Slider::SetValue);
}
