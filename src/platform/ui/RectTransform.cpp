/*
 * Answers where an element is and moves or resizes it, with frames from UiLayout. Points pass
 * between spaces through window pixels: ToWindow of one frame, then ToLocal of another. Nothing is
 * cached here, so a getter asks for the frame again on each call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Registry.h"
#include "platform/ui/UiLayout.h"

UiRect RectTransform::rect() const {
    UiFrame f;
    if (UiLayout::Compute(*gameObject(), f)) return f.rect;
    // Outside any canvas: the anchors span nothing, the size is sizeDelta.
    return {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y};
}

Vector2 RectTransform::position() const {
    UiFrame f, root;
    if (!UiLayout::Compute(*gameObject(), f) || !UiLayout::RootFrame(*gameObject(), root)) return anchoredPosition;
    return root.ToLocal(f.ToWindow({0, 0}));
}

void RectTransform::SetPosition(Vector2 canvasPoint) {
    UiFrame root;
    if (!UiLayout::RootFrame(*gameObject(), root)) {
        anchoredPosition = canvasPoint;
        return;
    }
    UiFrame parent = root;
    if (Transform* p = transform()->parent()) UiLayout::Compute(*p->gameObject(), parent);
    // Move in the parent's space, where anchoredPosition lives.
    Vector2 target = parent.ToLocal(root.ToWindow(canvasPoint));
    // Just the difference is added to anchoredPosition, so anchors and pivot need no handling
    // here.
    Vector2 current = parent.ToLocal(root.ToWindow(position()));
    anchoredPosition += target - current;
}

UiRect RectTransform::WindowRect() const {
    UiFrame f;
    if (!UiLayout::Compute(*gameObject(), f)) return {};
    return f.WindowBounds();
}

// The anchors' span cancels out: with a span of 200 and sizeDelta 50 the width is 250, and asking
// for 300 makes sizeDelta 100.
void RectTransform::SetSize(Vector2 size) { sizeDelta += size - rect().size(); }

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::Register(TypeRegistry& r) {
    r.Type<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}
