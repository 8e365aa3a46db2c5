/*
 * Works out where UI elements lie in the window. A frame starts as the whole window at the
 * outermost enabled canvas and is carried down one object at a time: each step places the child's
 * rectangle within its parent's and multiplies the child's pivot position, rotation and scale onto
 * the map to window pixels. Compute does this for a single object, while a caller walking a whole
 * tree can chain the same steps itself.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

Vector2 UiFrame::ToWindow(Vector2 local) const {
    Vector3 p = toWindow * Vector3(local, 1.0f);
    return {p.x, p.y};
}

// Needs an invertible map, so no scale between the canvas and the element may be zero.
Vector2 UiFrame::ToLocal(Vector2 window) const {
    Vector3 p = glm::inverse(toWindow) * Vector3(window, 1.0f);
    return {p.x, p.y};
}

// The length of the mapped x axis: a canvas scale of 2 and an element scale of 1.5 give 3, rotated
// or not.
float UiFrame::pixelScale() const { return glm::length(Vector2(toWindow[0][0], toWindow[0][1])); }

UiRect UiFrame::WindowBounds() const {
    Vector2 c[4] = {ToWindow(rect.min()), ToWindow({rect.x, rect.yMax()}), ToWindow(rect.max()),
                    ToWindow({rect.xMax(), rect.y})};
    // Rotation, mirroring and the y flip can put any corner at an extreme, so all four are
    // compared.
    Vector2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiFrame::axisAligned() const { return std::fabs(toWindow[0][1]) < 1e-6f && std::fabs(toWindow[1][0]) < 1e-6f; }

namespace UiLayout {

UiFrame CanvasFrame(const Canvas& canvas) {
    float s = canvas.scaleFactor();
    Vector2 window = Canvas::WindowSize();
    UiFrame f;
    f.rect = {0, 0, window.x / s, window.y / s};
    f.toWindow = glm::mat3(1.0f);
    // Local y grows upwards and window y downwards. With a window 1080 high and a scale of 2, the
    // rectangle is 540 high, local y 0 maps to 1080 and 540 maps to 0.
    f.toWindow[0][0] = s;
    f.toWindow[1][1] = -s;
    f.toWindow[2][1] = window.y;
    return f;
}

UiFrame ChildFrame(const UiFrame& parent, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    const UiRect& p = parent.rect;
    // Anchors are fractions of the parent's rectangle, and sizeDelta is added to the span between
    // them: in a parent 400 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 380.
    Vector2 a0(p.x + p.width * rt->anchorMin.x, p.y + p.height * rt->anchorMin.y);
    Vector2 a1(p.x + p.width * rt->anchorMax.x, p.y + p.height * rt->anchorMax.y);
    Vector2 size = (a1 - a0) + rt->sizeDelta;
    Vector2 pivotPoint = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition;

    // The child's origin is its pivot, so rotation and scale act about that point. A point is
    // scaled first, then rotated, then moved. Matrices are indexed by column first.
    glm::mat3 local(1.0f);
    local[2][0] = pivotPoint.x;
    local[2][1] = pivotPoint.y;
    const Transform* t = child.transform();
    if (t->localRotation != Quat::identity) {
        float z = Quat::EulerAngles(t->localRotation).z * Mathf::Deg2Rad;
        glm::mat3 r(1.0f);
        r[0][0] = std::cos(z);
        r[0][1] = std::sin(z);
        r[1][0] = -std::sin(z);
        r[1][1] = std::cos(z);
        local = local * r;
    }
    if (t->localScale.x != 1.0f || t->localScale.y != 1.0f) {
        glm::mat3 sc(1.0f);
        sc[0][0] = t->localScale.x;
        sc[1][1] = t->localScale.y;
        local = local * sc;
    }
    UiFrame f;
    // The rectangle is laid out around the pivot: a width of 100 and a pivot of 0.5 run from -50
    // to 50.
    f.rect = {-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y};
    f.toWindow = parent.toWindow * local;
    return f;
}

namespace {
/// The chain from the outermost enabled canvas down to `go`; empty without a canvas.
std::vector<const GameObject*> Chain(const GameObject& go) {
    std::vector<const GameObject*> chain;
    size_t rootIndex = SIZE_MAX;
    for (const Transform* t = go.transform(); t; t = t->parent()) {
        chain.push_back(t->gameObject());
        // Overwritten at each enabled canvas on the way up, so the outermost one remains and
        // whatever lies above it is cut off.
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) rootIndex = chain.size() - 1;
    }
    if (rootIndex == SIZE_MAX) return {};
    chain.resize(rootIndex + 1);
    std::reverse(chain.begin(), chain.end());
    return chain;
}
}

bool Compute(const GameObject& go, UiFrame& out) {
    auto chain = Chain(go);
    if (chain.empty()) return false;
    UiFrame f = CanvasFrame(*chain[0]->GetComponent<Canvas>());
    // Starts at 1 because the root canvas already has its frame; its own RectTransform and scale
    // are not applied.
    for (size_t i = 1; i < chain.size(); ++i) f = ChildFrame(f, *chain[i]);
    out = f;
    return true;
}

bool RootFrame(const GameObject& go, UiFrame& out) {
    auto chain = Chain(go);
    if (chain.empty()) return false;
    out = CanvasFrame(*chain[0]->GetComponent<Canvas>());
    return true;
}
}
