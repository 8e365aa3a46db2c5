/*
 * Lays out and paints a text element, turning sizes in reference units into pixels for the layout
 * code and back into units for drawing. Paint, laidSize and overflows all go through Layout, which
 * picks a pixel size, calls LayoutText and keeps the result with a key of its inputs. The key
 * includes the glyph atlas generation, so glyph coordinates from a cleared atlas are not reused.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

namespace {
float StyleScale(TextStyle style) {
    const UiStyle& st = UiStyle::Get();
    switch (style) {
        case TextStyle::Title:
            return st.titleScale;
        case TextStyle::Subtitle:
            return st.subtitleScale;
        case TextStyle::Caption:
            return st.captionScale;
        default:
            return 1.0f;
    }
}
}

float Text::EffectiveFontSize() const { return fontSize * StyleScale(style) * textScale; }

Vector2 Text::laidSize() const {
    UiFrame f;
    // A frame that cannot be computed, or a scale of zero or less, gives a zero size and avoids
    // the divisions below.
    if (!UiLayout::Compute(*gameObject(), f) || f.pixelScale() <= 0) return {0, 0};
    const TextLayoutResult& l = const_cast<Text*>(this)->Layout(f.rect, f.pixelScale());
    return {l.width / f.pixelScale(), l.height / f.pixelScale()};
}

bool Text::overflows() const { return const_cast<Text*>(this)->Layout().overflows; }

Font::Face Text::face() const {
    // Title and Subtitle are bold even when fontStyle is Normal.
    return (fontStyle == FontStyle::Bold || style == TextStyle::Title || style == TextStyle::Subtitle)
               ? Font::Face::Bold
               : Font::Face::Regular;
}

// The reference returned is to layout_, so a later call on the same text may overwrite what it
// shows.
const TextLayoutResult& Text::Layout(const UiRect& rect, float pixelScale) {
    Font* font = Font::Get(face());
    CacheKey k;
    k.text = text;
    // The player's text size raises a best-fit text's largest size, not its smallest, so that
    // a long text can still shrink back into its box.
    float scaleBy = EffectiveFontSize() / std::max(1, fontSize);
    k.px = std::max(1, static_cast<int>(std::lround(EffectiveFontSize() * pixelScale)));
    k.minPx = std::max(1, static_cast<int>(std::lround(minSize * StyleScale(style) * pixelScale)));
    k.maxPx = std::max(1, static_cast<int>(std::lround(maxSize * scaleBy * pixelScale)));
    k.width = rect.width * pixelScale;
    k.height = rect.height * pixelScale;
    k.lineSpacing = lineSpacing;
    k.alignment = alignment;
    k.wrap = wrap;
    k.bestFit = bestFit;
    k.face = face();
    k.generation = Font::AtlasGeneration();
    if (cached_ && k == key_) return layout_;
    // Without a font the result is empty, and its key is not stored.
    if (!font) {
        layout_ = {};
        return layout_;
    }
    TextLayoutSettings s;
    s.pixelSize = k.px;
    s.width = k.width;
    s.height = k.height;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    if (bestFit) {
        s.pixelSize = BestFitSize(*font, text, s, k.minPx, k.maxPx);
    } else if (textScale > 1.0f) {
        // The player's larger text grows only as far as the box lets it: no further than it
        // fits, and never onto more lines (a word broken in two) than the text takes at its own
        // size, which is where it stops at worst.
        const int own = std::max(1, static_cast<int>(std::lround(fontSize * StyleScale(style) * pixelScale)));
        TextLayoutSettings base = s;
        base.pixelSize = own;
        const size_t lines = LayoutText(*font, text, base).lines.size();
        auto fits = [&](int px) {
            TextLayoutSettings t = s;
            t.pixelSize = px;
            TextLayoutResult r = LayoutText(*font, text, t);
            return !r.overflows && r.lines.size() <= lines;
        };
        // lo starts at the text's own size, which is accepted untested, and mid rounds up so that
        // lo = mid makes progress. With own 28, k.px 42 and 36 the largest that fits, mid goes 35,
        // 39, 37, 36 and lo ends at 36.
        int lo = own, hi = k.px;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        s.pixelSize = lo;
    }
    layout_ = LayoutText(*font, text, s);
    // Laying out can itself clear the atlas and change the generation, so the key takes the one
    // the coordinates belong to; the value read earlier would miss on the next call.
    k.generation = layout_.atlasGeneration;
    key_ = k;
    cached_ = true;
    return layout_;
}

const TextLayoutResult& Text::Layout() {
    UiFrame f;
    if (!UiLayout::Compute(*gameObject(), f)) return Layout(UiRect{}, 1.0f);
    return Layout(f.rect, f.pixelScale());
}

void Text::Paint(UiPainter& painter) {
    if (text.empty()) return;
    const UiRect& r = painter.frame().rect;
    float ps = painter.pixelScale();
    if (ps <= 0) return;
    const TextLayoutResult& l = Layout(r, ps);
    float u = 1.0f / ps;
    // Layout positions are in pixels and run down from this corner, while the rectangle's y runs
    // upward in units.
    Vector2 topLeft(r.x, r.yMax());
    bool drawShadow = shadow || style == TextStyle::Title;
    if (drawShadow) {
        Color sc = shadow ? shadowColor : UiStyle::Get().textShadow;
        // The shadow fades together with the text.
        sc.a *= color.a;
        // The offset is 6% of the pixel size but at least one pixel: 1.68 pixels at size 28, one
        // pixel at size 10.
        float off = std::max(1.0f, l.pixelSize * 0.06f) * u;
        painter.Glyphs(l, topLeft + Vector2(off, -off), u, sc);
    }
    painter.Glyphs(l, topLeft, u, color);
}

void Text::Register(TypeRegistry& r) {
    // The names stand in enumerator order with no values beside them, so a change to an enum must
    // be matched here.
    r.Enum<TextAnchor>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                        "LowerLeft", "LowerCenter", "LowerRight"});
    r.Enum<FontStyle>({"Normal", "Bold"});
    r.Enum<TextStyle>({"Normal", "Title", "Subtitle", "Caption"});
    r.Type<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("style", &Text::style)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("shadow", &Text::shadow)
        .Field("shadowColor", &Text::shadowColor)
        .Property("laidSize", &Text::laidSize)
        .Property("overflows", &Text::overflows)
        .Op("SetText", &Text::SetText);
}
