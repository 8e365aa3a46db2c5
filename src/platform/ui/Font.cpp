/*
 * Loads the UI typeface and turns its characters into bitmaps packed in one atlas texture that all
 * fonts and sizes share. GetGlyph looks in the font's own map first; for a new glyph it measures,
 * finds room, rasterises and stores the result with its texture coordinates. A full atlas is
 * emptied, and its generation number tells each font that the places it remembers are gone.
 * Measure gives the same metrics without touching the atlas.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

#ifndef SKYGUARD_FONT
#define SKYGUARD_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

constexpr int kFirstAtlasSize = 1024;
constexpr int kLargestAtlasSize = 2048;

struct AtlasState {
    std::shared_ptr<Texture> texture;
    int size = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    uint32_t generation = 1;

    // Empties the atlas, which makes all earlier glyph positions invalid, hence the new
    // generation. The Texture object stays the same, so holders of the shared pointer see the new
    // size and pixels.
    void Reset(int newSize) {
        if (!texture) {
            texture = std::make_shared<Texture>();
            texture->name = "ui_glyph_atlas";
        }
        size = newSize;
        texture->width = texture->height = size;
        // Coverage alone: the glyphs take their colour from the text.
        texture->channels = 1;
        texture->pixels.assign(static_cast<size_t>(size) * size, 0);
        ++texture->version;
        shelfX = shelfY = shelfHeight = 0;
        ++generation;
    }

    /// Finds room for a w x h bitmap (with a pixel of padding around it); false when full.
    bool Allocate(int w, int h, int& x, int& y) {
        if (!texture) Reset(kFirstAtlasSize);
        // The padding keeps neighbouring glyphs out of each other's edges when the texture is
        // filtered. In an empty atlas a 10x12 glyph takes a 12x14 cell and lands at (1, 1); the
        // next one starts at x 13.
        w += 2;
        h += 2;
        // Glyphs fill a shelf from the left; a full shelf is closed, and the next starts below its
        // tallest cell.
        if (shelfX + w > size) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + h > size || w > size) return false;
        x = shelfX + 1;
        y = shelfY + 1;
        shelfX += w;
        shelfHeight = std::max(shelfHeight, h);
        return true;
    }
};

AtlasState& AtlasS() {
    static AtlasState a;
    if (!a.texture) a.Reset(kFirstAtlasSize);
    return a;
}

std::string BoldPath(const std::string& regular) {
    // DejaVuSans.ttf becomes DejaVuSans-Bold.ttf; a path without .ttf gives the regular file for
    // both faces.
    auto dot = regular.rfind(".ttf");
    if (dot == std::string::npos) return regular;
    return regular.substr(0, dot) + "-Bold.ttf";
}

std::unique_ptr<Font> LoadFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) return nullptr;
    return std::make_unique<Font>(std::move(data));
}
}

struct Font::Impl {
    // stbtt_fontinfo points into these bytes, so they must stay unchanged and live as long as
    // info.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
};

Font::Font(std::vector<unsigned char> data) : impl_(std::make_unique<Impl>()) {
    impl_->data = std::move(data);
    stbtt_InitFont(&impl_->info, impl_->data.data(), stbtt_GetFontOffsetForIndex(impl_->data.data(), 0));
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
}

Font::~Font() = default;

Font* Font::Get(Face face) {
    static std::unique_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    int i = face == Face::Bold ? 1 : 0;
    if (!tried[i]) {
        // Set before loading, so an unreadable file is tried once and not again for each text.
        tried[i] = true;
        std::string path = face == Face::Bold ? BoldPath(SKYGUARD_FONT) : std::string(SKYGUARD_FONT);
        fonts[i] = LoadFont(path);
        if (!fonts[i]) {
            if (face == Face::Bold) return Get(Face::Regular);
            Debug::Log("UI font " + path + " cannot be read; texts are not drawn");
        }
    }
    // Later calls for a missing bold face end here and get the regular one, or null if that is
    // missing too.
    if (!fonts[i] && face == Face::Bold) return Get(Face::Regular);
    return fonts[i].get();
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

float Font::Ascent(int px) const { return impl_->ascent * impl_->Scale(px); }
// The library gives the descent as a negative number for depth below the baseline; callers get a
// positive distance.
float Font::Descent(int px) const { return -impl_->descent * impl_->Scale(px); }
float Font::LineHeight(int px) const { return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(px); }

float Font::Kerning(const Glyph& left, const Glyph& right, int px) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, left.glyphIndex, right.glyphIndex) * impl_->Scale(px);
}

Glyph Font::Measure(uint32_t codepoint, int pixelSize) const {
    const stbtt_fontinfo& info = impl_->info;
    Glyph g;
    g.glyphIndex = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    float scale = impl_->Scale(std::clamp(pixelSize, 1, 512));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, g.glyphIndex, &advance, &bearing);
    g.advance = advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, g.glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.xOffset = static_cast<float>(x0);
    // Counted from the baseline with y downwards, so a glyph standing on the baseline has a
    // negative offset.
    g.yOffset = static_cast<float>(y0);
    return g;
}

// The reference points into glyphs_, so it must not be kept past a later call, which may clear the
// map.
const Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    AtlasState& atlas = AtlasS();
    // Another font may have reset the shared atlas since the last call; the positions in this map
    // would then show other glyphs' pixels.
    if (generation_ != atlas.generation) {
        glyphs_.clear();
        generation_ = atlas.generation;
    }
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The clamped size, 512 at most, fits the low 16 bits: codepoint 65 at 20 pixels gives 65 *
    // 65536 + 20 = 4259860.
    uint64_t key = (static_cast<uint64_t>(codepoint) << 16) | static_cast<uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const stbtt_fontinfo& info = impl_->info;
    Glyph g = Measure(codepoint, pixelSize);
    float scale = impl_->Scale(pixelSize);
    // A space has an empty box: it takes no atlas room and is stored for its advance alone.
    if (g.width > 0 && g.height > 0) {
        int ax = 0, ay = 0;
        if (!atlas.Allocate(g.width, g.height, ax, ay)) {
            // Full: start again (larger, up to a limit). Every font drops its glyphs; texts lay
            // themselves out again when they see the new generation.
            atlas.Reset(std::min(kLargestAtlasSize, atlas.size * 2));
            glyphs_.clear();
            generation_ = atlas.generation;
            // A glyph too large even for the emptied atlas is stored with its metrics but no place
            // in the texture, so it is not tried again until the next reset.
            if (!atlas.Allocate(g.width, g.height, ax, ay)) return glyphs_[key] = g;
        }
        std::vector<unsigned char> bitmap(static_cast<size_t>(g.width) * g.height);
        stbtt_MakeGlyphBitmap(&info, bitmap.data(), g.width, g.height, g.width, scale, scale, g.glyphIndex);
        auto& px = atlas.texture->pixels;
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                px[static_cast<size_t>(ay + row) * atlas.size + ax + col] = bitmap[row * g.width + col];
        ++atlas.texture->version;
        float inv = 1.0f / atlas.size;
        g.uv0 = {ax * inv, ay * inv};
        g.uv1 = {(ax + g.width) * inv, (ay + g.height) * inv};
    }
    return glyphs_[key] = g;
}

std::shared_ptr<Texture> Font::Atlas() { return AtlasS().texture; }
uint32_t Font::AtlasGeneration() { return AtlasS().generation; }
