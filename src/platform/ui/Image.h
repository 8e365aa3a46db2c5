#pragma once
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiPainter.h"

/// A sprite (or a plain rectangle without one) over the element's rectangle, tinted by its
/// colour. `fillAmount` below 1 cuts it: horizontally (origin 0 left, 1 right), vertically
/// (0 bottom, 1 top) or radially around the centre (0 bottom, 1 right, 2 top, 3 left); a
/// sliced sprite filled linearly keeps its corners at the cut end.
class Image : public Graphic {
public:
    static void Register(TypeRegistry& r);
    std::shared_ptr<Sprite> sprite;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    /// A sprite with borders keeps its corners when stretched.
    bool sliced = true;
    /// Fits the sprite's proportions inside the rectangle instead of stretching it.
    bool preserveAspect = false;
    /// Draws a soft drop shadow under the image (panels, cards, buttons).
    bool shadow = false;

    void Paint(UiPainter& painter) override;
};
