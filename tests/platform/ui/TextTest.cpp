/*
 * Checks text on its way from string to pixels: line breaking, placement in a box, UTF-8 decoding,
 * glyph lookup, the quads drawn and the atlas they sample. The layout tests hand a string and a
 * settings struct straight to LayoutText and read back lines and glyphs. The later tests go
 * through a Text component on a canvas element, changing its fields and asking for the layout
 * again. Where a result hangs on font metrics, the checks are bounds and not exact sizes.
 */
#include "UiFixture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace {

class TextTest : public UiTest {
protected:
    Font& font() {
        Font* f = Font::Get();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // Rebuilds a line from its glyph range, so a space kept at a break shows up in the result too.
    static std::string LineText(const TextLayoutResult& r, size_t line) {
        std::string s;
        const LaidLine& l = r.lines[line];
        for (size_t i = l.firstGlyph; i < l.firstGlyph + l.glyphCount; ++i) s += EncodeUtf8(r.glyphs[i].codepoint);
        return s;
    }
};

TEST_F(TextTest, WrapsBetweenWordsAndInsideWordsLongerThanALine) {
    TextLayoutSettings s;
    s.pixelSize = 28;
    s.width = 160;
    TextLayoutResult r = LayoutText(font(), "The quick brown fox jumps", s);
    ASSERT_GE(r.lines.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        EXPECT_LE(r.lines[i].width, 160.0f) << i;
        std::string line = LineText(r, i);
        EXPECT_NE(line.front(), ' ') << line;
        joined += line;
    }
    // Joining the lines gives back the input exactly: a break drops no character, and the space
    // stays at the end of the line before it.
    EXPECT_EQ(joined, "The quick brown fox jumps");
    EXPECT_EQ(LineText(r, 0), "The quick ");

    TextLayoutResult longWord = LayoutText(font(), "Supercalifragilistic", s);
    EXPECT_GE(longWord.lines.size(), 2u);
    for (auto& l : longWord.lines) EXPECT_LE(l.width, 160.0f);

    s.wrap = false;
    TextLayoutResult one = LayoutText(font(), "The quick brown fox jumps", s);
    EXPECT_EQ(one.lines.size(), 1u);
    EXPECT_TRUE(one.overflows);
    // The trailing newline opens a third, empty line even with wrapping off.
    EXPECT_EQ(LayoutText(font(), "one\ntwo\n", s).lines.size(), 3u);
}

TEST_F(TextTest, AlignsEachLineAndTheBlockInTheBox) {
    TextLayoutSettings s;
    s.pixelSize = 30;
    s.width = 400;
    s.height = 200;
    struct Case {
        TextAnchor anchor;
        float xFactor;  // share of the free width left of the line
        float yFactor;  // share of the free height above the block
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::LowerRight, 1, 1},
        {TextAnchor::UpperRight, 1, 0}, {TextAnchor::LowerLeft, 0, 1},
    };
    for (const Case& c : cases) {
        s.alignment = c.anchor;
        TextLayoutResult r = LayoutText(font(), "Level 12", s);
        ASSERT_EQ(r.lines.size(), 1u);
        float w = r.lines[0].width;
        EXPECT_NEAR(r.glyphs[0].penX, (400 - w) * c.xFactor, 1e-3) << static_cast<int>(c.anchor);
        EXPECT_NEAR(r.lines[0].top, (200 - r.lineHeight) * c.yFactor, 1e-3) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextTest, Utf8TextDrawsTheRightGlyphs) {
    std::vector<size_t> offsets;
    auto cps = DecodeUtf8("Zoé über 5€", &offsets);
    EXPECT_EQ(cps, (std::vector<uint32_t>{'Z', 'o', 0xE9, ' ', 0xFC, 'b', 'e', 'r', ' ', '5', 0x20AC}));
    // Offsets count bytes: 'Z' and 'o' take one each and the accented letter two, so the fourth
    // code point starts at byte 4.
    EXPECT_EQ(offsets[3], 4u);
    EXPECT_EQ(DecodeUtf8("a\xC3"), (std::vector<uint32_t>{'a', 0xFFFD}));
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              (std::vector<uint32_t>{0xFFFD, 'b'}));
    EXPECT_EQ(EncodeUtf8(0x20AC), "€");

    for (uint32_t cp : {0xE9u, 0xFCu, 0x20ACu}) EXPECT_TRUE(font().HasGlyph(cp)) << cp;
    const Glyph& e = font().GetGlyph(0xE9, 40);
    const Glyph& plainE = font().GetGlyph('e', 40);
    EXPECT_GT(e.height, plainE.height);  // the accent makes it taller
    EXPECT_NE(e.glyphIndex, plainE.glyphIndex);

    GameObject* go = Element("Name", canvas, {0, 0}, {400, 60});
    auto* t = go->AddComponent<Text>();
    t->text = "éü";
    Frame();
    int quads = 0;
    for (const DrawBatch2D& b : DrawList2D::Main().batches()) {
        if (b.texture != Font::Atlas()) continue;
        EXPECT_TRUE(b.alphaOnly);
        // A quad is two triangles, so six vertices.
        quads += static_cast<int>(b.vertices.size()) / 6;
    }
    EXPECT_EQ(quads, 2);
    // The atlas holds the coverage of the glyphs, in its one channel.
    auto atlas = Font::Atlas();
    ASSERT_EQ(atlas->channels, 1);
    ASSERT_EQ(atlas->pixels.size(), static_cast<size_t>(atlas->width) * atlas->height);
    const LaidGlyph& g = t->Layout().glyphs[0];
    // Turns the glyph's atlas coordinates into texels and picks the column through its middle; the
    // loop below counts the texels there that are more than half covered.
    int x = static_cast<int>(g.uv0.x * atlas->width + g.width / 2);
    int y0 = static_cast<int>(g.uv0.y * atlas->height), y1 = static_cast<int>(g.uv1.y * atlas->height);
    int covered = 0;
    for (int y = y0; y < y1; ++y) covered += atlas->pixels[static_cast<size_t>(y) * atlas->width + x] > 128;
    EXPECT_GT(covered, 3);
}

TEST_F(TextTest, BestFitShrinksLongTextIntoItsBoxAndStylesScaleTheSize) {
    GameObject* go = Element("Objective", canvas, {0, 0}, {300, 80});
    auto* t = go->AddComponent<Text>();
    t->text = "Carry the injured driver to the hospital before the time runs out";
    t->bestFit = true;
    t->minSize = 8;
    t->maxSize = 40;
    const TextLayoutResult& r = t->Layout();
    EXPECT_LT(r.pixelSize, 40);
    EXPECT_GE(r.pixelSize, 8);
    EXPECT_FALSE(r.overflows);
    // Half a pixel of slack over the box height of 80.
    EXPECT_LE(r.height, 80.5f);
    t->text = "Go";
    // Short text stops at maxSize, although the box has room for more.
    EXPECT_EQ(t->Layout().pixelSize, 40);

    t->bestFit = false;
    t->fontSize = 30;
    t->style = TextStyle::Title;
    EXPECT_FLOAT_EQ(t->EffectiveFontSize(), 30 * UiStyle::Get().titleScale);
    EXPECT_EQ(t->face(), Font::Face::Bold);
    // The layout works in whole pixels, so the scaled size is rounded before it is compared.
    EXPECT_EQ(t->Layout().pixelSize, static_cast<int>(std::lround(30 * UiStyle::Get().titleScale)));
}

}
