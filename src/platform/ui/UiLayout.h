#pragma once
#include <glm/mat3x3.hpp>

#include "platform/core/Object.h"
#include "platform/ui/UiRect.h"

class Canvas;

/// Where a UI element is: its rectangle in its own space and the map from that space (y up) to
/// window pixels (y down).
struct UiFrame {
    UiRect rect;
    glm::mat3 toWindow{1.0f};

    Vector2 ToWindow(Vector2 local) const;
    Vector2 ToLocal(Vector2 window) const;
    /// Window pixels per local unit (along x).
    float pixelScale() const;
    /// The element's bounds in window pixels.
    UiRect WindowBounds() const;
    /// Whether the local space maps to the window without rotation.
    bool axisAligned() const;
};

/// Layout shared by the UI module and the on-demand getters of RectTransform.
namespace UiLayout {
/// The frame of a root canvas: the whole window.
UiFrame CanvasFrame(const Canvas& canvas);
/// A child's frame from its parent's: through its RectTransform and its Transform's scale and
/// z rotation; an object without a RectTransform covers its parent.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& child);
/// The frame of any object below a canvas; false when there is no enabled canvas above it.
bool Compute(const GameObject& go, UiFrame& out);
/// The frame of the root canvas above an object, used to turn window positions into canvas
/// space; false without a canvas.
bool RootFrame(const GameObject& go, UiFrame& out);
}
