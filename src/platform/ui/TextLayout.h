#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Mathf.h"

class Font;

/// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Decodes UTF-8; malformed bytes become U+FFFD. `offsets` (optional) receives the byte offset
/// of each code point.
std::vector<uint32_t> DecodeUtf8(std::string_view text, std::vector<size_t>* offsets = nullptr);
std::string EncodeUtf8(uint32_t codepoint);

struct TextLayoutSettings {
    /// The font's em size in pixels.
    int pixelSize = 28;
    /// The box in pixels; text wraps at its width when `wrap` is set.
    float width = 0;
    float height = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

/// One code point placed in the box: pixels from the box's top-left corner, y down.
struct LaidGlyph {
    uint32_t codepoint = 0;
    /// Byte offset of the code point in the text.
    size_t byteOffset = 0;
    /// The pen position before the glyph (the caret's place) and its advance.
    float penX = 0, advance = 0;
    /// The bitmap's rectangle; empty for spaces and line breaks.
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 uv0{0, 0}, uv1{0, 0};
    int line = 0;
};

struct LaidLine {
    float width = 0;
    float top = 0;
    float baseline = 0;
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidLine> lines;
    /// The extent of the laid-out text in pixels.
    float width = 0;
    float height = 0;
    float lineHeight = 0;
    int pixelSize = 0;
    /// The text is taller than the box, or (without wrapping) wider.
    bool overflows = false;
    /// The atlas generation the glyph coordinates belong to.
    uint32_t atlasGeneration = 0;
};

/// Lays text out in a box: explicit line breaks, wrapping between words (and inside a word
/// that is longer than a line), kerning, and alignment of each line and of the block.
TextLayoutResult LayoutText(Font& font, std::string_view utf8, const TextLayoutSettings& settings);

/// The largest pixel size in minSize..maxSize at which the text fits the box.
int BestFitSize(Font& font, std::string_view utf8, TextLayoutSettings settings, int minSize, int maxSize);

/// Remembers the last layout of one text, so that code drawing a label every frame lays it out
/// only when something changed.
class TextLayoutCache {
public:
    const TextLayoutResult& Get(Font& font, const std::string& text, const TextLayoutSettings& settings);

private:
    std::string text_;
    TextLayoutSettings settings_;
    const Font* font_ = nullptr;
    bool valid_ = false;
    TextLayoutResult result_;
};
