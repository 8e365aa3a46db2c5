#pragma once
#include "platform/ui/UiLayout.h"

/// A pointer as a UI handler sees it.
struct PointerData {
    int pointerId = 0;
    /// Window pixels.
    Vector2 position{0, 0};
    /// Window pixels moved since the previous event of this pointer.
    Vector2 delta{0, 0};
    /// The handler's frame at the time of the event.
    UiFrame frame;
    /// The position in the handler's own space.
    Vector2 local() const { return frame.ToLocal(position); }
};

/// A UI component that takes pointers: the UI module hands it the presses that land on it (or
/// on a child without a handler of its own) and the drags and releases of those presses.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    /// Whether it takes a new press now.
    virtual bool AcceptsPointer() const { return true; }
    virtual void OnPointerDown(const PointerData&) {}
    virtual void OnDrag(const PointerData&) {}
    /// The press that it took ends, wherever the pointer is.
    virtual void OnPointerUp(const PointerData&) {}
    /// The press ended over it while it still takes pointers.
    virtual void OnClick(const PointerData&) {}
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
};
