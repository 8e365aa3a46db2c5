/*
 * Draws a chosen part of one texture as a single tinted quad.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/Registry.h"
#include "platform/ui/UiPainter.h"

void RawImage::Paint(UiPainter& painter) {
    const UiRect& r = painter.frame().rect;
    // The quad's v counts down from the top, so the defaults give 1 at the bottom edge, 0 at the
    // top.
    Vector2 uvMin(uvOffset.x, 1 - uvOffset.y), uvMax(uvOffset.x + uvSize.x, 1 - (uvOffset.y + uvSize.y));
    painter.Quad(r.x, r.y, r.xMax(), r.yMax(), uvMin, uvMax, color, texture);
}

void RawImage::Register(TypeRegistry& r) {
    r.Type<RawImage>("RawImage")
        .Base<Graphic>()
        .Field("texture", &RawImage::texture)
        .Field("uvOffset", &RawImage::uvOffset)
        .Field("uvSize", &RawImage::uvSize);
}
