#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/render/Texture.h"

/// A rasterised glyph in the shared atlas, in pixels at one size.
struct Glyph {
    /// Bitmap offset from the pen position on the baseline (y down) and size.
    float xOffset = 0, yOffset = 0;
    int width = 0, height = 0;
    float advance = 0;
    /// Atlas coordinates of the bitmap's top-left and bottom-right corners.
    Vector2 uv0{0, 0}, uv1{0, 0};
    int glyphIndex = 0;
};

/// A TrueType font (DejaVu Sans from SKYGUARD_FONT, or its bold face) rasterised on demand into
/// one glyph atlas shared by every font: an RGBA texture whose alpha holds the coverage, drawn
/// alpha-only and tinted.
class Font {
public:
    enum class Face { Regular, Bold };
    /// The font of a face; null (and one log line) if its file cannot be read.
    static Font* Get(Face face = Face::Regular);

    /// The glyph of a code point at a pixel size (em size); missing code points give the
    /// font's box glyph.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    /// The metrics of a glyph without rasterising it (no atlas coordinates).
    Glyph Measure(uint32_t codepoint, int pixelSize) const;
    bool HasGlyph(uint32_t codepoint) const;
    float Ascent(int pixelSize) const;
    /// Positive: how far below the baseline the font reaches.
    float Descent(int pixelSize) const;
    float LineHeight(int pixelSize) const;
    float Kerning(const Glyph& left, const Glyph& right, int pixelSize) const;

    /// The shared atlas texture.
    static std::shared_ptr<Texture> Atlas();
    /// Changes whenever the atlas is cleared: glyph coordinates taken before are stale.
    static uint32_t AtlasGeneration();

    explicit Font(std::vector<unsigned char> data);
    ~Font();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    uint32_t generation_ = 0;
};
