/*
 * Turns UTF-8 text into glyphs placed in a box. LayoutOnce decodes the text, fetches glyphs,
 * splits them into lines and then aligns each line and the whole block. LayoutText runs it again
 * if the shared glyph atlas was cleared on the way, BestFitSize runs it with measured glyphs to
 * try sizes, and TextLayoutCache keeps the last result until an input or the atlas generation
 * changes.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/Font.h"

std::vector<uint32_t> DecodeUtf8(std::string_view s, std::vector<size_t>* offsets) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    if (offsets) offsets->clear();
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence. 0xC3 gives 1, and 0xC3 0xA9 decodes to (3 << 6) | 0x29 = 0xE9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra == 0) {
            cp = c;
            ++i;
        } else if (extra < 0 || i + extra >= s.size()) {
            ++i;
        } else {
            uint32_t v = c & (0x3F >> extra);
            bool ok = true;
            for (int k = 1; k <= extra; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                v = (v << 6) | (cc & 0x3F);
            }
            if (ok) {
                cp = v;
                i += extra + 1;
            } else {
                // Only the lead byte is consumed, so the byte that broke the sequence is decoded
                // afresh: 0xC3 0x41 gives U+FFFD, then 'A'.
                ++i;
            }
        }
        out.push_back(cp);
        if (offsets) offsets->push_back(start);
    }
    return out;
}

// The value's range picks one to four bytes: U+20AC takes three, E2 82 AC.
std::string EncodeUtf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

namespace {

struct Item {
    uint32_t cp;
    size_t offset;
    Glyph glyph;
};

TextLayoutResult LayoutOnce(Font& font, std::string_view utf8, const TextLayoutSettings& s, bool rasterise = true) {
    TextLayoutResult r;
    r.pixelSize = std::max(1, s.pixelSize);
    // Read before any glyph is fetched, so that LayoutText can tell when fetching cleared the
    // atlas.
    r.atlasGeneration = Font::AtlasGeneration();
    const int px = r.pixelSize;

    std::vector<size_t> offsets;
    std::vector<uint32_t> cps = DecodeUtf8(utf8, &offsets);
    std::vector<Item> items;
    items.reserve(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        // A tab becomes a space, so a line can break at it too; its offset still points at the
        // tab.
        uint32_t cp = cps[i] == '\t' ? ' ' : cps[i];
        Glyph g = (cp == '\n' || cp == '\r') ? Glyph{} : rasterise ? font.GetGlyph(cp, px) : font.Measure(cp, px);
        items.push_back({cp, offsets[i], g});
    }
    auto kern = [&](size_t a, size_t b) {
        if (items[a].cp == '\n' || items[b].cp == '\n') return 0.0f;
        return font.Kerning(items[a].glyph, items[b].glyph, px);
    };

    // Line breaking: ranges [begin, end) of items.
    std::vector<std::pair<size_t, size_t>> ranges;
    const bool wrap = s.wrap && s.width > 0;
    size_t lineStart = 0, i = 0;
    long lastSpace = -1;
    float pen = 0;
    while (i < items.size()) {
        uint32_t cp = items[i].cp;
        if (cp == '\n') {
            ranges.emplace_back(lineStart, i + 1);
            lineStart = i + 1;
            i = lineStart;
            pen = 0;
            lastSpace = -1;
            continue;
        }
        if (cp == '\r') {
            ++i;
            continue;
        }
        float adv = items[i].glyph.advance + (i > lineStart ? kern(i - 1, i) : 0.0f);
        // Spaces never cause a break, so trailing ones may hang past the edge. The i > lineStart
        // test keeps at least one item on a wrapped line; without it the loop would not end. With
        // advances of 30, no kerning and a width of 100, "ab cd" overflows at c and splits after
        // the space, while "abcd" has no space and splits before d.
        if (wrap && cp != ' ' && i > lineStart && pen + adv > s.width + 0.01f) {
            if (lastSpace >= static_cast<long>(lineStart)) {
                ranges.emplace_back(lineStart, lastSpace + 1);
                lineStart = lastSpace + 1;
            } else {
                ranges.emplace_back(lineStart, i);
                lineStart = i;
            }
            // Items after the break are measured again from a zero pen, and the first of them no
            // longer has kerning before it.
            i = lineStart;
            pen = 0;
            lastSpace = -1;
            continue;
        }
        if (cp == ' ') lastSpace = static_cast<long>(i);
        pen += adv;
        ++i;
    }
    // An empty text still gets one line, and a final line break opens an empty one, so "a" plus a
    // line break has two.
    if (lineStart < items.size() || ranges.empty() || (!items.empty() && items.back().cp == '\n'))
        ranges.emplace_back(lineStart, items.size());

    r.lineHeight = font.LineHeight(px) * s.lineSpacing;
    const float ascent = font.Ascent(px);
    const float fontHeight = ascent + font.Descent(px);
    const float total = r.lineHeight * ranges.size();
    float blockTop = 0;
    // Relies on TextAnchor being ordered as three rows of three: MiddleRight is 5, so row 1 and
    // column 2.
    int vertical = static_cast<int>(s.alignment) / 3;
    int horizontal = static_cast<int>(s.alignment) % 3;
    if (vertical == 1) blockTop = (s.height - total) * 0.5f;
    if (vertical == 2) blockTop = s.height - total;

    for (size_t li = 0; li < ranges.size(); ++li) {
        auto [b, e] = ranges[li];
        LaidLine line;
        line.top = blockTop + li * r.lineHeight;
        // Extra line spacing is split evenly above and below: ascent 20, descent 5 and line height
        // 30 put the baseline 22.5 below the line's top.
        line.baseline = line.top + (r.lineHeight - fontHeight) * 0.5f + ascent;
        line.firstGlyph = r.glyphs.size();
        float x = 0;
        float width = 0;
        for (size_t k = b; k < e; ++k) {
            if (items[k].cp == '\r') continue;
            if (k > b) x += kern(k - 1, k);
            LaidGlyph g;
            g.codepoint = items[k].cp;
            g.byteOffset = items[k].offset;
            g.penX = x;
            g.advance = items[k].glyph.advance;
            g.line = static_cast<int>(li);
            const Glyph& gl = items[k].glyph;
            if (gl.width > 0 && g.codepoint != ' ') {
                g.x = x + gl.xOffset;
                g.y = line.baseline + gl.yOffset;
                g.width = static_cast<float>(gl.width);
                g.height = static_cast<float>(gl.height);
                g.uv0 = gl.uv0;
                g.uv1 = gl.uv1;
            }
            x += g.advance;
            // Trailing spaces do not count towards the width, so they do not shift centred or
            // right-aligned text; a space between words counts once a later glyph sets the width.
            if (g.codepoint != ' ' && g.codepoint != '\n') width = x;
            r.glyphs.push_back(g);
        }
        line.width = width;
        line.glyphCount = r.glyphs.size() - line.firstGlyph;
        float offset = 0;
        if (horizontal == 1) offset = (s.width - width) * 0.5f;
        if (horizontal == 2) offset = s.width - width;
        for (size_t k = line.firstGlyph; k < r.glyphs.size(); ++k) {
            r.glyphs[k].penX += offset;
            if (r.glyphs[k].width > 0) r.glyphs[k].x += offset;
        }
        r.width = std::max(r.width, width);
        r.lines.push_back(line);
    }
    r.height = total;
    // A box height or width of zero sets no limit, and half a pixel of excess is tolerated.
    r.overflows = (s.height > 0 && total > s.height + 0.5f) || (!s.wrap && s.width > 0 && r.width > s.width + 0.5f);
    return r;
}
}

TextLayoutResult LayoutText(Font& font, std::string_view utf8, const TextLayoutSettings& settings) {
    TextLayoutResult r = LayoutOnce(font, utf8, settings);
    // The atlas was cleared while glyphs were added: the earlier coordinates are stale.
    if (r.atlasGeneration != Font::AtlasGeneration()) r = LayoutOnce(font, utf8, settings);
    return r;
}

int BestFitSize(Font& font, std::string_view utf8, TextLayoutSettings s, int minSize, int maxSize) {
    int lo = std::max(1, minSize), hi = std::max(lo, maxSize);
    s.pixelSize = hi;
    if (!LayoutOnce(font, utf8, s, false).overflows) return hi;
    int best = lo;
    --hi;
    // Bisection relies on a size fitting whenever a larger one does. For 10..40 with 22 the
    // largest that fits, 40 and 24 fail, 16, 20 and 22 fit, and 23 fails. If nothing fits, best
    // stays at the minimum.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        s.pixelSize = mid;
        if (!LayoutOnce(font, utf8, s, false).overflows) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// The reference is to result_, which the next request with different inputs overwrites.
const TextLayoutResult& TextLayoutCache::Get(Font& font, const std::string& text, const TextLayoutSettings& s) {
    bool same = valid_ && font_ == &font && text_ == text && settings_.pixelSize == s.pixelSize &&
                settings_.width == s.width && settings_.height == s.height && settings_.alignment == s.alignment &&
                settings_.wrap == s.wrap && settings_.lineSpacing == s.lineSpacing &&
                result_.atlasGeneration == Font::AtlasGeneration();
    if (!same) {
        result_ = LayoutText(font, text, s);
        text_ = text;
        settings_ = s;
        font_ = &font;
        valid_ = true;
    }
    return result_;
}
