#pragma once
#include <array>

#include "platform/core/Object.h"
#include "platform/ui/UiRect.h"

/// Where a UI element sits inside its parent's rectangle. Canvas space has its origin at the
/// canvas's bottom-left corner, x to the right, y up, in reference units. The anchors are
/// fractions of the parent's rectangle (0,0 its bottom-left corner, 1,1 its top-right one); the
/// element's size is the anchors' span plus `sizeDelta`, and its pivot sits at the anchor point
/// given by `pivot`, moved by `anchoredPosition`. The object's Transform adds its local scale
/// (x, y) and its rotation about z around the pivot; its local position is not used.
class RectTransform : public Component {
public:
    static void Register(TypeRegistry& r);
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    /// The rectangle in the element's own space: origin at the pivot.
    UiRect rect() const;
    /// The pivot in canvas space.
    Vector2 position() const;
    /// Moves the element (through anchoredPosition) so that its pivot lands on a canvas-space
    /// point.
    void SetPosition(Vector2 canvasPoint);
    /// The bounds in window pixels (x, y is the top-left corner).
    UiRect WindowRect() const;
    /// Sets sizeDelta so that the rectangle gets this size with the current anchors.
    void SetSize(Vector2 size);
    /// Anchors at the parent's corners with no offsets: the element covers its parent.
    void Stretch();
};
