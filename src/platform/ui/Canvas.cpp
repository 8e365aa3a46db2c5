/*
 * Works out how UI reference units map to window pixels and keeps the list of enabled canvases.
 * Scale and size are computed on each call from the current window and the outermost enabled
 * canvas, so a nested canvas's own reference resolution and match have no effect. OnEnable and
 * OnDisable must stay paired to keep the live list right.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/render/Screen.h"

namespace {
std::vector<Canvas*>& LiveList() {
    static std::vector<Canvas*> list;
    return list;
}
}

Vector2 Canvas::WindowSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

float Canvas::ScaleFor(Vector2 window, Vector2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    // Blending in log space keeps the scale symmetric: doubling the width and halving the height
    // with a match of 0.5 leaves it unchanged.
    float w = std::log2(std::max(1.0f, window.x) / reference.x);
    float h = std::log2(std::max(1.0f, window.y) / reference.y);
    // A 2560x720 window with reference 1280x720 gives w = 1 and h = 0, so a match of 0.5 scales by
    // 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * Mathf::Clamp01(match));
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return ScaleFor(WindowSize(), root->referenceResolution, root->matchWidthOrHeight);
}

Vector2 Canvas::size() const { return WindowSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Climbs to the top instead of stopping at the first hit, so the last enabled canvas found
    // wins.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    }
    return root;
}

void Canvas::OnEnable() { LiveList().push_back(this); }
void Canvas::OnDisable() { std::erase(LiveList(), this); }
const std::vector<Canvas*>& Canvas::Live() { return LiveList(); }

void Canvas::Register(TypeRegistry& r) {
    r.Type<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("navigation", &Canvas::navigation);
}
