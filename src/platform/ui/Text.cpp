#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

float Text::EffectiveFontSize() const {
    const UiStyle& st = UiStyle::Get();
    switch (style) {
        case TextStyle::Title:
            return fontSize * st.titleScale;
        case TextStyle::Subtitle:
            return fontSize * st.subtitleScale;
        case TextStyle::Caption:
            return fontSize * st.captionScale;
        default:
            return static_cast<float>(fontSize);
    }
}

Font::Face Text::face() const {
    return (fontStyle == FontStyle::Bold || style == TextStyle::Title || style == TextStyle::Subtitle)
               ? Font::Face::Bold
               : Font::Face::Regular;
}

const TextLayoutResult& Text::Layout(const UiRect& rect, float pixelScale) {
    Font* font = Font::Get(face());
    CacheKey k;
    k.text = text;
    float scaleBy = EffectiveFontSize() / std::max(1, fontSize);
    k.px = std::max(1, static_cast<int>(std::lround(EffectiveFontSize() * pixelScale)));
    k.minPx = std::max(1, static_cast<int>(std::lround(minSize * scaleBy * pixelScale)));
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
    if (bestFit) s.pixelSize = BestFitSize(*font, text, s, k.minPx, k.maxPx);
    layout_ = LayoutText(*font, text, s);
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
    Vector2 topLeft(r.x, r.yMax());
    bool drawShadow = shadow || style == TextStyle::Title;
    if (drawShadow) {
        Color sc = shadow ? shadowColor : UiStyle::Get().textShadow;
        sc.a *= color.a;
        float off = std::max(1.0f, l.pixelSize * 0.06f) * u;
        painter.Glyphs(l, topLeft + Vector2(off, -off), u, sc);
    }
    painter.Glyphs(l, topLeft, u, color);
}

void Text::Register(TypeRegistry& r) {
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
        .Op("SetText", &Text::SetText);
}
