#pragma once
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

/// A whole texture (a picture built in code, a render texture) over the element's rectangle.
class RawImage : public Graphic {
public:
    static void Register(TypeRegistry& r);
    std::shared_ptr<Texture> texture;
    /// The part of the texture shown, in 0..1 with y from the bottom: its lower-left corner and
    /// its size.
    Vector2 uvOffset{0, 0};
    Vector2 uvSize{1, 1};

    void Paint(UiPainter& painter) override;
};
