/*
 * Turns a press or drag into a stick offset of length at most 1 and writes it to two virtual input
 * axes. The knob is drawn from the axes as Input reports them, not from the stick's own value, so
 * other input sources move it too. Enabled joysticks are kept in a shared list, and disabling one
 * withdraws its axis values.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

namespace {
std::vector<Joystick*>& LiveList() {
    static std::vector<Joystick*> list;
    return list;
}
}

// Move divides by this range and the knob is placed by multiplying with it, so the two must agree
// for the knob to follow the finger. A 200 x 120 base gives 60.
float Joystick::Range(const UiRect& rect) const {
    return movementRange > 0 ? movementRange : std::min(rect.width, rect.height) * 0.5f;
}

void Joystick::Write() {
    Input::SetVirtualAxis(horizontalAxis, this, value_.x);
    Input::SetVirtualAxis(verticalAxis, this, value_.y);
}

void Joystick::Move(const PointerData& data) {
    float range = Range(data.frame.rect);
    if (range <= 0) return;
    Vector2 offset = (data.local() - data.frame.rect.center()) / range;
    float len = glm::length(offset);
    // Limits the offset to a circle: with range 60, a pointer 90 to the right gives 1.5 and
    // becomes 1, while 30 gives 0.5.
    if (len > 1) offset /= len;
    value_ = offset;
    Write();
}

void Joystick::OnPointerDown(const PointerData& data) {
    held_ = true;
    Move(data);
}

void Joystick::OnDrag(const PointerData& data) {
    // After Release the finger may still be down; its drags are ignored until the next press.
    if (held_) Move(data);
}

void Joystick::OnPointerUp(const PointerData&) {
    if (!held_) return;
    held_ = false;
    value_ = {0, 0};
    Write();
}

void Joystick::Release() {
    held_ = false;
    value_ = {0, 0};
    Write();
    Input::ReleaseAxis(horizontalAxis);
    Input::ReleaseAxis(verticalAxis);
}

Vector2 Joystick::Shown() const {
    Vector2 v(Input::GetAxisRaw(horizontalAxis), Input::GetAxisRaw(verticalAxis));
    float len = glm::length(v);
    // Two keys held together give (1, 1), of length 1.41; scaling to about (0.71, 0.71) keeps the
    // knob within its range.
    return len > 1 ? v / len : v;
}

void Joystick::Refresh() {
    RectTransform* k = knob.get();
    if (!k) return;
    UiRect base = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->rect() : UiRect{};
    k->anchoredPosition = Shown() * Range(base);
}

void Joystick::Paint(UiPainter& painter) {
    const UiStyle& st = UiStyle::Get();
    const UiRect& r = painter.frame().rect;
    if (!GetComponent<Graphic>()) {
        painter.DrawSprite(Sprite::Get("circle").get(), r, st.Palette("joystickBase"));
        painter.DrawSprite(Sprite::Get("ring").get(), r, Color{1, 1, 1, 0.35f});
    }
    // A knob object of its own is positioned by Refresh, so none is drawn here.
    if (knob) return;
    float range = Range(r);
    float kr = std::min(r.width, r.height) * 0.22f;
    Vector2 c = r.center() + Shown() * range;
    painter.DrawSprite(Sprite::Get("knob").get(), {c.x - kr, c.y - kr, 2 * kr, 2 * kr}, st.Palette("joystickKnob"));
}

void Joystick::OnEnable() { LiveList().push_back(this); }

void Joystick::OnDisable() {
    // The list holds raw pointers, so an entry must leave it when the joystick is disabled.
    std::erase(LiveList(), this);
    held_ = false;
    value_ = {0, 0};
    Input::ClearVirtualAxis(this);
}

const std::vector<Joystick*>& Joystick::Live() { return LiveList(); }

void Joystick::Register(TypeRegistry& r) {
    r.Type<Joystick>("Joystick")
        .Field("horizontalAxis", &Joystick::horizontalAxis)
        .Field("verticalAxis", &Joystick::verticalAxis)
        .Field("movementRange", &Joystick::movementRange)
        .Field("knob", &Joystick::knob)
        .Op("Release", &Joystick::Release);
}
