/*
 * Turns one finger's drag into two virtual axis values. The pointer handlers only gather positions
 * and movement; EndFrame converts them, clears the frame's movement and writes both axes, so it
 * must run after the frame's pointer events. OnEnable and OnDisable maintain the shared list that
 * Live exposes.
 */
#include "platform/ui/TouchPad.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/input/Input.h"

namespace {
std::vector<TouchPad*>& LiveList() {
    static std::vector<TouchPad*> list;
    return list;
}
}

void TouchPad::OnPointerDown(const PointerData& data) {
    pointerId_ = data.pointerId;
    start_ = last_ = data.local();
    moved_ = {0, 0};
    halfSize_ = data.frame.rect.size() * 0.5f;
}

void TouchPad::OnDrag(const PointerData& data) {
    if (data.pointerId != pointerId_) return;
    Vector2 p = data.local();
    moved_ += p - last_;
    last_ = p;
}

void TouchPad::OnPointerUp(const PointerData& data) {
    if (data.pointerId != pointerId_) return;
    // Counts the last stretch up to the lift; once the id is cleared, OnDrag would ignore it.
    OnDrag(data);
    pointerId_ = -1;
}

void TouchPad::EndFrame() {
    if (mode == TouchPadMode::Delta) {
        value_ = moved_ * sensitivity;
    } else if (pointerId_ >= 0) {
        // With a half size of 100, a drag of 50 gives 0.5 and one of 150 gives 1; the floor of 1
        // prevents division by zero.
        value_ = glm::clamp((last_ - start_) / glm::max(halfSize_, Vector2(1)), Vector2(-1), Vector2(1));
    } else {
        value_ = {0, 0};
    }
    moved_ = {0, 0};
    Input::SetVirtualAxis(horizontalAxis, this, value_.x);
    Input::SetVirtualAxis(verticalAxis, this, value_.y);
}

void TouchPad::OnEnable() { LiveList().push_back(this); }

void TouchPad::OnDisable() {
    std::erase(LiveList(), this);
    pointerId_ = -1;
    value_ = moved_ = {0, 0};
    Input::ClearVirtualAxis(this);
}

const std::vector<TouchPad*>& TouchPad::Live() { return LiveList(); }

void TouchPad::Register(TypeRegistry& r) {
    r.Enum<TouchPadMode>({"Delta", "Offset"});
    r.Type<TouchPad>("TouchPad")
        .Field("horizontalAxis", &TouchPad::horizontalAxis)
        .Field("verticalAxis", &TouchPad::verticalAxis)
        .Field("mode", &TouchPad::mode)
        .Field("sensitivity", &TouchPad::sensitivity);
}
