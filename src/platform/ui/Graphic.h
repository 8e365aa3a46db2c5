#pragma once
#include "platform/core/Object.h"

class UiPainter;
class RectTransform;

/// Something a UI element draws: the UI module calls Paint for each one, in hierarchy order,
/// with the painter set to the element's rectangle.
class UiPaintable {
public:
    virtual ~UiPaintable() = default;
    virtual void Paint(UiPainter& painter) = 0;
};

/// Base of the UI's visible parts (images, texts): a colour with alpha, and whether the element
/// stops the pointer (`raycastTarget`).
class Graphic : public Behaviour, public UiPaintable {
public:
    static void Register(TypeRegistry& r);
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
};
