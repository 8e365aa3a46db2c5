/*
 * Paints the element's rectangle as a sprite or plain fill, first shrinking it to the sprite's
 * proportions when asked, and registers the image's fields.
 */
#include "platform/ui/Image.h"
#include "platform/core/Registry.h"

void Image::Paint(UiPainter& painter) {
    UiRect r = painter.frame().rect;
    if (preserveAspect && sprite && sprite->region.z > 0 && sprite->region.w > 0) {
        float aspect = sprite->region.z / sprite->region.w;
        // A rectangle wider than the sprite is limited by its height: a square sprite in 200 x 100
        // becomes 100 wide and moves right by 50. Otherwise the width is the limit.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    // Painted first so that it lies beneath the image, and on the fitted rectangle.
    if (shadow) painter.DropShadow(r, color.a, sprite.get(), color);
    painter.FillSprite(sprite.get(), r, color, sliced, fillMethod, fillOrigin, fillAmount, fillClockwise);
}

void Image::Register(TypeRegistry& r) {
    r.Enum<FillMethod>({"Horizontal", "Vertical", "Radial360"});
    r.Type<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("sliced", &Image::sliced)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("shadow", &Image::shadow);
}
