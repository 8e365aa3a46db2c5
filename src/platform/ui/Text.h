#pragma once
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiRect.h"

enum class FontStyle { Normal, Bold };
/// Preset looks from the UI style: Title is bold, larger and shadowed; Subtitle bold and a
/// little larger; Caption smaller.
enum class TextStyle { Normal, Title, Subtitle, Caption };

/// UTF-8 text in the element's rectangle, in DejaVu Sans, laid out in reference units and
/// rasterised at the window's pixel size. It does not stop the pointer unless `raycastTarget`
/// is set.
class Text : public Graphic {
public:
    static void Register(TypeRegistry& r);
    Text() { raycastTarget = false; }

    std::string text;
    /// Em size in reference units.
    int fontSize = 28;
    FontStyle fontStyle = FontStyle::Normal;
    TextStyle style = TextStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Breaks lines between words at the rectangle's width.
    bool wrap = true;
    /// Picks the largest size in minSize..maxSize at which the text fits the rectangle.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};

    /// The player's text size, a factor on every text's size (1 to 1.5). Best-fit texts may
    /// still shrink to their smallest size to stay inside their boxes.
    static inline float textScale = 1.0f;

    void SetText(const std::string& value) { text = value; }
    /// The laid-out text's extent in reference units, in its current rectangle; whether it
    /// runs out of its box.
    Vector2 laidSize() const;
    bool overflows() const;
    /// The size after the style's scale and the player's text size.
    float EffectiveFontSize() const;
    Font::Face face() const;
    /// Lays the text out in a rectangle at a pixel scale (window pixels per reference unit);
    /// the result is in pixels from the rectangle's top-left corner and is cached.
    const TextLayoutResult& Layout(const UiRect& rect, float pixelScale);
    /// Lays out in the element's current rectangle at its current scale.
    const TextLayoutResult& Layout();

    void Paint(UiPainter& painter) override;

private:
    struct CacheKey {
        std::string text;
        int px = 0, minPx = 0, maxPx = 0;
        float width = 0, height = 0, lineSpacing = 0;
        TextAnchor alignment{};
        bool wrap = false, bestFit = false;
        Font::Face face{};
        uint32_t generation = 0;
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey key_;
    bool cached_ = false;
    TextLayoutResult layout_;
};
