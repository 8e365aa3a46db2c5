/*
 * Builds small UI scenes, runs a frame and checks the triangles that land in the shared draw list.
 * The fixture's helpers pick triangles out of that list by vertex colour, so a test gives its
 * element a colour it can find again, then measures bounds and area in window pixels. Components
 * are set first, then Frame() runs, then the list is read. Element positions count from the
 * parent's centre with y up, while drawn pixels have y down and the window's centre at (640, 360).
 * The last two tests need no scene: they fill a draw list or a batch vector by hand and check cost
 * figures and grouping.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"

namespace {

/// Every triangle drawn this frame (three window-pixel vertices each), with its batch.
struct Tri {
    DrawVertex2D v[3];
    // Borrowed from the draw list, not owned: read it before running another frame.
    const DrawBatch2D* batch;
    // Half the length of the cross product of two edges; the absolute value makes winding
    // irrelevant. (0,0), (20,0), (0,20) gives 400 / 2 = 200.
    float Area() const {
        Vector2 a = v[1].pos - v[0].pos, b = v[2].pos - v[0].pos;
        return std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
};

class DrawTest : public UiTest {
protected:
    // Collects the triangles whose first vertex has colour c; the other two vertices are not
    // compared. The colour must be the final one, after any tint or group alpha, or nothing
    // matches.
    std::vector<Tri> Drawn(const Color& c) {
        std::vector<Tri> out;
        for (const DrawBatch2D& b : DrawList2D::Main().batches())
            for (size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
                if (!Same(b.vertices[i].color, c)) continue;
                out.push_back({{b.vertices[i], b.vertices[i + 1], b.vertices[i + 2]}, &b});
            }
        return out;
    }
    // The tolerance absorbs rounding from colour arithmetic, so colours used to tell elements
    // apart must differ by more than 1e-4 in some channel.
    static bool Same(const Color& a, const Color& b) {
        return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
               std::fabs(a.a - b.a) < 1e-4f;
    }
    // Smallest rectangle around the vertices. An empty list leaves the starting values and gives a
    // width of -2e9, so check that something was drawn before trusting the result.
    static UiRect Bounds(const std::vector<Tri>& tris) {
        Vector2 lo(1e9f), hi(-1e9f);
        for (auto& t : tris)
            for (auto& v : t.v) {
                lo = glm::min(lo, v.pos);
                hi = glm::max(hi, v.pos);
            }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // Sums triangle by triangle, so overlapping pieces count twice and a gap counts as missing.
    static float Area(const std::vector<Tri>& tris) {
        float a = 0;
        for (auto& t : tris) a += t.Area();
        return a;
    }
    // A 400 x 40 image in the middle of the canvas, covering 440..840 x 340..380 in window pixels.
    // Without a sprite name the image keeps its default sprite setting.
    Image* Bar(Color c, const char* sprite = nullptr) {
        GameObject* go = Element("Bar", canvas, {0, 0}, {400, 40});
        auto* img = go->AddComponent<Image>();
        img->color = c;
        if (sprite) img->sprite = Sprite::Get(sprite);
        return img;
    }
};

TEST_F(DrawTest, LinearFillsCutTheImageFromTheirOrigin) {
    const Color red{1, 0, 0, 1};
    Image* img = Bar(red);
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        UiRect expected;
    };
    // Origin 0 is the left or bottom edge, 1 the right or top. A quarter from the right keeps 100
    // of 400 pixels, so x starts at 840 - 100 = 740; half from the bottom keeps 20 of 40, so y
    // starts at 380 - 20 = 360.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.5f, {440, 340, 200, 40}}, {FillMethod::Horizontal, 1, 0.25f, {740, 340, 100, 40}},
        {FillMethod::Vertical, 0, 0.5f, {440, 360, 400, 20}},   {FillMethod::Vertical, 1, 0.25f, {440, 340, 400, 10}},
        {FillMethod::Horizontal, 0, 1.0f, {440, 340, 400, 40}},
    };
    // One image serves all the cases, so each sets method, origin and amount afresh and runs its
    // own frame.
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Frame();
        auto tris = Drawn(red);
        ASSERT_EQ(tris.size(), 2u) << c.amount;  // one quad
        UiRect b = Bounds(tris);
        EXPECT_NEAR(b.x, c.expected.x, 1e-3);
        EXPECT_NEAR(b.y, c.expected.y, 1e-3);
        EXPECT_NEAR(b.width, c.expected.width, 1e-3);
        EXPECT_NEAR(b.height, c.expected.height, 1e-3);
    }
    // An amount of zero must leave no triangles at all, not a quad of zero width.
    img->fillAmount = 0;
    Frame();
    EXPECT_TRUE(Drawn(red).empty());
}

TEST_F(DrawTest, ASlicedSpriteKeepsItsCornersAndFillsByShortening) {
    const Color blue{0, 0, 1, 1};
    Image* img = Bar(blue, "button");
    // Nine-slicing depends on the sprite having a border; stop here if it has none, since the
    // counts below would mean nothing.
    ASSERT_TRUE(img->sprite->hasBorder());
    Frame();
    auto full = Drawn(blue);
    EXPECT_EQ(full.size(), 18u);  // nine quads
    img->fillAmount = 0.5f;
    Frame();
    auto half = Drawn(blue);
    EXPECT_EQ(half.size(), 18u);  // still nine quads: the cut end is rounded too
    UiRect b = Bounds(half);
    EXPECT_NEAR(b.x, 440, 1e-3);
    EXPECT_NEAR(b.width, 200, 1e-3);
    // Bounds alone would miss a hole or an overlap between the nine pieces; the summed area of 200
    // x 40 = 8000 catches either.
    EXPECT_NEAR(Area(half), 200 * 40, 1e-1);
    EXPECT_EQ(half.front().batch->texture, img->sprite->texture);
}

TEST_F(DrawTest, RadialFillsAreFansOfTrianglesSweepingFromTheirOrigin) {
    const Color green{0, 1, 0, 1};
    GameObject* go = Element("Dial", canvas, {0, 0}, {200, 200});
    auto* img = go->AddComponent<Image>();
    img->color = green;
    img->fillMethod = FillMethod::Radial360;
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        UiRect bounds;  // window pixels; the dial spans 540..740 x 260..460
    };
    // Origins used here: 0 bottom, 1 right, 2 top. The last case sweeps 45 degrees down from the
    // right, which is the triangle (640,360), (740,360), (740,460).
    const Case cases[] = {
        {2, true, 0.25f, {640, 260, 100, 100}},   // from the top, clockwise: the upper-right quarter
        {2, false, 0.25f, {540, 260, 100, 100}},  // counter-clockwise: the upper-left quarter
        {0, true, 0.5f, {540, 260, 100, 200}},    // from the bottom, clockwise: the left half
        {1, true, 0.125f, {640, 360, 100, 100}},  // from the right, an eighth: below the centre line
    };
    for (const Case& c : cases) {
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        Frame();
        auto tris = Drawn(green);
        ASSERT_FALSE(tris.empty());
        // In a square, a wedge's area matches its share of the turn at multiples of an eighth: 45
        // degrees covers 100 * 100 / 2 = 5000 = 40000 * 0.125. A new amount such as a twelfth from
        // the top would not fit this formula, as its wedge covers about 2887 rather than 3333.
        EXPECT_NEAR(Area(tris), 200 * 200 * c.amount, 1.0) << c.origin << " " << c.amount;
        UiRect b = Bounds(tris);
        EXPECT_NEAR(b.x, c.bounds.x, 1e-2) << c.origin << " " << c.amount;
        EXPECT_NEAR(b.y, c.bounds.y, 1e-2) << c.origin << " " << c.amount;
        // For the eighth, the wedge must reach the dial's right and bottom edges, so the far
        // corner is checked instead of the size.
        if (c.origin == 1) {
            EXPECT_NEAR(b.yMax(), 460, 1e-2);
            EXPECT_NEAR(b.xMax(), 740, 1e-2);
        } else {
            EXPECT_NEAR(b.width, c.bounds.width, 1e-2);
            EXPECT_NEAR(b.height, c.bounds.height, 1e-2);
        }
    }
}

TEST_F(DrawTest, ADisabledButtonAndItsLabelAreGreyedAndGroupsFade) {
    const Color orange{1.0f, 0.5f, 0.0f, 1.0f};
    GameObject* go = Element("Rocket", canvas, {0, 0}, {200, 80});
    auto* img = go->AddComponent<Image>();
    img->color = orange;
    auto* button = go->AddComponent<Button>();
    GameObject* label = Element("Label", go, {0, 0}, {200, 80});
    auto* text = label->AddComponent<Text>();
    text->text = "Fire";
    text->color = Color{1, 1, 0, 1};

    // Takes one colour from each batch that has vertices, in draw order. It yields one entry per
    // element here because the image and its label land in separate batches.
    auto drawnColours = [&] {
        std::vector<Color> out;
        for (const DrawBatch2D& b : DrawList2D::Main().batches())
            if (!b.vertices.empty()) out.push_back(b.vertices[0].color);
        return out;
    };
    Frame();
    auto normal = drawnColours();
    ASSERT_EQ(normal.size(), 2u);  // the image, then the glyphs
    EXPECT_TRUE(Same(normal[0], orange));
    EXPECT_TRUE(Same(normal[1], text->color));

    button->interactable = false;
    Frame();
    auto greyed = drawnColours();
    ASSERT_EQ(greyed.size(), 2u);
    for (const Color& c : greyed) {
        // Distance between the strongest and weakest channel, 0 for pure grey. Orange and yellow
        // both start at 1.0, so staying under 0.2 shows the colour was really drained.
        float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        EXPECT_LT(spread, 0.2f);  // nearly grey
        EXPECT_LT(c.a, 0.7f);     // and see-through
    }

    // Enabling the button again first takes the grey tint away, so the 0.5 measured below comes
    // from the group alone. The group sits on the button's object, yet the label under it must
    // fade as well.
    button->interactable = true;
    go->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Frame();
    auto faded = drawnColours();
    ASSERT_EQ(faded.size(), 2u);
    EXPECT_NEAR(faded[0].a, 0.5f, 1e-4);
    EXPECT_NEAR(faded[1].a, 0.5f, 1e-4);
}

TEST_F(DrawTest, PressedButtonsShrinkAndDrawingFollowsHierarchyAndCanvasOrder) {
    const Color a{1, 0, 0, 1}, b{0, 1, 0, 1}, c{0, 0, 1, 1};
    // Created before A and B but expected last in the list, so the order has to come from the
    // canvas and not from creation.
    GameObject* top = MakeCanvas("Top", 3);
    Element("C", top, {0, 0}, {50, 50})->AddComponent<Image>()->color = c;
    Element("A", canvas, {0, 0}, {100, 100})->AddComponent<Image>()->color = a;
    GameObject* bgo = Element("B", canvas, {0, 0}, {100, 100});
    bgo->AddComponent<Image>()->color = b;
    bgo->AddComponent<Button>();
    Frame();
    std::vector<Color> order;
    // Steps by quad, six vertices each, because A and B may share a batch and looking at batches
    // alone could miss one of them.
    for (const DrawBatch2D& batch : DrawList2D::Main().batches())
        for (size_t i = 0; i < batch.vertices.size(); i += 6) order.push_back(batch.vertices[i].color);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_TRUE(Same(order[0], a));
    EXPECT_TRUE(Same(order[1], b));
    EXPECT_TRUE(Same(order[2], c));

    // The point lies on B (590..690 x 310..410) but outside C (615..665 x 335..385), which is
    // drawn over B and could otherwise take the touch.
    Input::InjectTouch(1, PointerEventType::Down, {680, 400});
    Frame();
    // B has only green, so the green part of the pressed tint is enough to predict the drawn
    // colour.
    auto pressed = Drawn(Color{b.r, b.g * UiStyle::Get().pressedTint.g, b.b, 1});
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_NEAR(Bounds(pressed).width, 100 * UiStyle::Get().pressedScale, 1e-3);
    // The centre must stay put: the button shrinks around its middle, not towards a corner or the
    // finger.
    EXPECT_NEAR(Bounds(pressed).center().x, 640, 1e-3);
}

TEST_F(DrawTest, AMaskClipsTheDrawingAndThePointerOfItsChildren) {
    GameObject* list = Element("List", canvas, {0, 0}, {200, 100});
    list->AddComponent<RectMask2D>();
    GameObject* card = Element("Card", list, {0, -80}, {180, 100});  // hangs out below the list
    auto* img = card->AddComponent<Image>();
    img->color = Color{0.2f, 0.4f, 0.6f, 1};
    card->AddComponent<Button>();
    Frame();
    auto tris = Drawn(img->color);
    ASSERT_FALSE(tris.empty());
    // The scissor holds x, y, width and height. It must be the list's rectangle, 540..740 x
    // 310..410, and not the card's, which is 550..730 x 390..490.
    const Vector4& clip = tris.front().batch->scissor;
    EXPECT_NEAR(clip.x, 540, 1e-3);
    EXPECT_NEAR(clip.y, 310, 1e-3);
    EXPECT_NEAR(clip.z, 200, 1e-3);
    EXPECT_NEAR(clip.w, 100, 1e-3);
    EXPECT_EQ(ui.HitTest({640, 400}).element, card);     // inside both
    EXPECT_EQ(ui.HitTest({640, 430}).element, nullptr);  // on the card, outside the mask
}

TEST_F(DrawTest, WhatCannotBeSeenAddsNothingToTheDrawList) {
    // Each case builds one element in its own colour under a parent of its own: either nothing
    // of it reaches the list or it is drawn.
    GameObject* mask = Element("Mask", canvas, {-300, 0}, {100, 100});
    mask->AddComponent<RectMask2D>();
    struct Case {
        const char* what;
        GameObject* parent;
        Vector2 position, size;
        float groupAlpha;  // of a canvas group on the element; negative: none
        float colourAlpha;
        bool radial, text;
        bool drawn;
    };
    // The mask covers 290..390 x 310..410. "Half in its mask" spans y 380..460, so 30 of its 80
    // pixels show; "half on the screen" is centred on x = 1280, the window's right edge.
    const Case cases[] = {
        {"faded out by its group", canvas, {0, 0}, {100, 100}, 0.0f, 1, false, false, false},
        {"text faded out by its group", canvas, {0, 0}, {100, 40}, 0.0f, 1, false, true, false},
        {"transparent colour", canvas, {0, 0}, {100, 100}, -1, 0, false, false, false},
        {"no width", canvas, {0, 0}, {0, 100}, -1, 1, false, false, false},
        {"no height, radial", canvas, {0, 0}, {100, 0}, -1, 1, true, false, false},
        {"outside its mask", mask, {0, -200}, {80, 80}, -1, 1, false, false, false},
        {"radial outside its mask", mask, {200, 0}, {80, 80}, -1, 1, true, false, false},
        {"text outside its mask", mask, {0, 150}, {100, 40}, -1, 1, false, true, false},
        {"off the screen", canvas, {900, 0}, {100, 100}, -1, 1, false, false, false},
        {"text off the screen", canvas, {0, -500}, {100, 40}, -1, 1, false, true, false},
        {"half in its mask", mask, {0, -60}, {80, 80}, -1, 1, false, false, true},
        {"half on the screen", canvas, {640, 0}, {100, 100}, -1, 1, false, false, true},
        {"faint but there", canvas, {0, 0}, {100, 100}, 0.01f, 1, true, false, true},
        {"text in view", canvas, {0, 100}, {200, 40}, -1, 1, false, true, true},
    };
    std::vector<Color> colours;
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        // The case number sets red and green, so neighbours differ by 1/16, far above the
        // tolerance in Same. With 14 cases both stay within 0..1; more than 16 would push them out
        // of range.
        Color colour{n / 16.0f, 1 - n / 16.0f, 0.5f, c.colourAlpha};
        GameObject* go = Element(c.what, c.parent, c.position, c.size);
        if (c.groupAlpha >= 0) go->AddComponent<CanvasGroup>()->alpha = c.groupAlpha;
        if (c.text) {
            auto* t = go->AddComponent<Text>();
            t->text = "Seen";
            t->color = colour;
        } else {
            auto* img = go->AddComponent<Image>();
            img->color = colour;
            if (c.radial) {
                img->fillMethod = FillMethod::Radial360;
                img->fillAmount = 0.6f;
            }
        }
        // The group multiplies the alpha, so the colour to look for must be multiplied too. The
        // faint case ends at 0.01, still a hundred times the matching tolerance.
        if (c.groupAlpha >= 0) colour.a *= c.groupAlpha;
        colours.push_back(colour);
    }
    // One frame draws every case together; colours and cases share an index, which ties the
    // vertices found back to their case.
    Frame();
    for (size_t i = 0; i < colours.size(); ++i) {
        size_t vertices = 0;
        for (const DrawBatch2D& b : DrawList2D::Main().batches())
            for (const DrawVertex2D& v : b.vertices)
                if (Same(v.color, colours[i])) ++vertices;
        EXPECT_EQ(vertices > 0, cases[i].drawn) << cases[i].what;
    }
    // A culled element must not leave an empty batch behind either, which the vertex counts above
    // would not show.
    for (const DrawBatch2D& b : DrawList2D::Main().batches()) EXPECT_FALSE(b.vertices.empty());
}

TEST_F(DrawTest, RoundPicturesAndTheirShadowsCoverTheirShapeAndNoMore) {
    // A 200-unit element in the middle of the window (540..740 x 260..460); each case draws one
    // image and looks at what covers its centre, a point on its ring, the rectangle's corners
    // and a point just below its bottom edge, where a shadow falls.
    struct Case {
        const char* sprite;
        float alpha;
        bool shadow;
        bool centre, ring, corner, below;  // covered by the image or its shadow
    };
    const Case cases[] = {
        {"circle", 1, false, true, true, false, false},
        {"ring", 1, false, false, true, false, false},
        {"knob", 1, false, true, true, false, false},
        {"circle", 1, true, true, true, false, true},     // the shadow hugs the disc
        {"circle", 0.5f, true, true, true, false, true},  // and fills under a see-through one
        {"button", 1, true, true, true, true, true},      // a rounded box's shadow is one too
    };
    // The ring point is 90 pixels from the centre, inside the radius of 100. The corner point is
    // about 140 away, outside the disc but inside the square, and the last point is 3 pixels under
    // the bottom edge at 460.
    const Vector2 centre{640, 360}, ring{640 + 90, 360}, corner{541, 261}, below{640, 463};
    // Looks at geometry only, not at the texture's alpha. A point is in a triangle when it lies on
    // the same side of all three edges; accepting both signs allows either winding, and a zero
    // counts points on an edge as covered.
    auto covers = [](const std::vector<Tri>& tris, Vector2 p) {
        for (const Tri& t : tris) {
            // A collapsed triangle gives zero for every side and would seem to cover points far
            // away from it.
            if (t.Area() < 1e-3f) continue;
            auto side = [&](Vector2 a, Vector2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
            float d0 = side(t.v[0].pos, t.v[1].pos), d1 = side(t.v[1].pos, t.v[2].pos),
                  d2 = side(t.v[2].pos, t.v[0].pos);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        GameObject* go = Element(c.sprite, canvas, {0, 0}, {200, 200});
        auto* img = go->AddComponent<Image>();
        img->sprite = Sprite::Get(c.sprite);
        img->color = Color{0.3f, 0.6f, 0.9f, c.alpha};
        img->shadow = c.shadow;
        Frame();
        // Triangles with the sprite's texture count as the image and the rest as shadow, which
        // works because nothing else is drawn in this frame.
        std::vector<Tri> image, shadow;
        for (const DrawBatch2D& b : DrawList2D::Main().batches())
            for (size_t i = 0; i + 2 < b.vertices.size(); i += 3)
                (b.texture == img->sprite->texture ? image : shadow)
                    .push_back({{b.vertices[i], b.vertices[i + 1], b.vertices[i + 2]}, &b});
        ASSERT_FALSE(image.empty()) << c.sprite;
        UiRect bounds = Bounds(image);
        EXPECT_GE(bounds.x, 540 - 1e-3) << c.sprite;  // never outside its rectangle
        EXPECT_LE(bounds.xMax(), 740 + 1e-3) << c.sprite;
        EXPECT_EQ(covers(image, centre) || covers(shadow, centre), c.centre) << c.sprite << " " << c.alpha;
        EXPECT_EQ(covers(image, ring), c.ring) << c.sprite;
        EXPECT_EQ(covers(image, corner) || covers(shadow, corner), c.corner) << c.sprite;
        EXPECT_EQ(covers(shadow, below), c.below) << c.sprite;
        if (c.shadow && c.alpha >= 1) {
            // Under an opaque caster the shadow leaves its middle out.
            EXPECT_FALSE(covers(shadow, centre)) << c.sprite;
            // The shadow may spread by at most the blur on either side of the 200-pixel element.
            EXPECT_LT(Bounds(shadow).width, 200 + 2 * UiStyle::Get().shadowBlur + 1e-3) << c.sprite;
        }
        if (c.shadow && c.alpha < 1) {
            EXPECT_TRUE(covers(shadow, centre)) << c.sprite;
        }
        // The next case draws in the same place, so this element must be gone from its frame.
        go->SetActive(false);
    }
}

TEST_F(DrawTest, APictureWithTransparentMarginsDrawsOnlyItsVisiblePart) {
    // An icon's shape lies well inside its square; what is drawn keeps the same texture
    // coordinates at the same places, so the picture does not move or stretch.
    GameObject* go = Element("Icon", canvas, {0, 0}, {200, 200});
    auto* img = go->AddComponent<Image>();
    img->sprite = Sprite::Get("icon_minus");
    img->color = Color{1, 1, 1, 1};
    Frame();
    auto tris = Drawn(img->color);
    ASSERT_EQ(tris.size(), 2u);
    UiRect b = Bounds(tris);
    EXPECT_LT(b.height, 60);  // a bar across the middle
    EXPECT_GT(b.width, 120);
    EXPECT_GE(b.x, 540);
    EXPECT_LE(b.xMax(), 740);
    for (const DrawVertex2D& v : tris[0].v) {
        // Maps a pixel back to its share of the full 200-pixel square; v is flipped because window
        // y runs down. The centre (640, 360) gives (0.5, 0.5) and the top edge y = 260 gives v =
        // 1. Trimming that rescaled the picture to its visible part would break this match.
        Vector2 expected = img->sprite->UV((v.pos.x - 540) / 200, 1 - (v.pos.y - 260) / 200);
        EXPECT_NEAR(v.uv.x, expected.x, 1e-4);
        EXPECT_NEAR(v.uv.y, expected.y, 1e-4);
    }
}

TEST(DrawListCostTest, CountsBatchesVerticesAndThePixelsLeftInsideScissorAndTarget) {
    DrawList2D list;
    // Makes an axis-aligned quad from two opposite corners, with its own scissor and an optional
    // texture.
    auto quad = [](float x0, float y0, float x1, float y1, Vector4 scissor, std::shared_ptr<Texture> tex = nullptr) {
        DrawQuad2D q;
        q.p0 = {x0, y0};
        q.p1 = {x1, y0};
        q.p2 = {x1, y1};
        q.p3 = {x0, y1};
        q.scissor = scissor;
        q.texture = std::move(tex);
        return q;
    };
    // Large enough to cut nothing, so the target's size is the limit that counts for quads using
    // it.
    const Vector4 all{0, 0, 1e9f, 1e9f};
    list.AddQuad(quad(10, 10, 30, 20, all));              // 200 pixels
    list.AddQuad(quad(90, 40, 110, 60, all));             // a quarter on the target, past its corner: 100
    list.AddQuad(quad(0, 0, 40, 40, {20, 20, 10, 100}));  // cut by its scissor to 10 x 20
    list.AddQuad(quad(200, 0, 300, 40, all));             // wholly off the target
    auto tex = std::make_shared<Texture>();
    list.AddTriangles(tex, false, all, {{{0, 0}, {}, {}}, {{20, 0}, {}, {}}, {{0, 20}, {}, {}}});  // 200
    // The target is 100 x 50. Pixels are clipped but vertices are not: the quad lying off the
    // target adds no pixels, yet its six vertices and its batch still count.
    DrawListCost c = list.Cost(100, 50);
    EXPECT_EQ(c.batches, 4u);  // the first two quads share one
    EXPECT_EQ(c.vertices, 4 * 6u + 3u);
    EXPECT_NEAR(c.pixels, 200 + 100 + 200 + 200, 1e-3);
    EXPECT_EQ(c.draws, 3u) << "the fourth quad joins the first two past the clipped one it does not meet";
}

TEST(DrawGroupsTest, ABatchJoinsAnEarlierOfItsKindOnlyOverNothingItCovers) {
    // Batches by texture (a, b, c; 0 for none, or the scissor marked *) and rectangle; what the
    // renderer draws as groups of batch indices.
    auto a = std::make_shared<Texture>(), b = std::make_shared<Texture>(), c = std::make_shared<Texture>();
    struct Piece {
        std::shared_ptr<Texture> tex;
        float x0, y0, x1, y1;
        bool clipped = false;
        bool empty = false;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<std::vector<size_t>> groups;
    };
    // Traced for "the nearest of its kind": batch 2 overlaps batch 1 (25..30), so it cannot move
    // before it to join batch 0 and starts a group. Batch 3 does not meet batch 2, so it passes it
    // and joins batch 1, giving {0}, {1, 3}, {2}. Groups are listed by their first batch.
    const Case cases[] = {
        {"apart: one draw a texture", {{a, 0, 0, 10, 10}, {b, 20, 0, 30, 10}, {a, 40, 0, 50, 10}}, {{0, 2}, {1}}},
        {"over the one between: order kept",
         {{a, 0, 0, 10, 10}, {b, 5, 5, 15, 15}, {a, 12, 12, 20, 20}},
         {{0}, {1}, {2}}},
        {"edges touching do not share a pixel",
         {{a, 0, 0, 10, 10}, {b, 10, 0, 20, 10}, {a, 20, 0, 30, 10}},
         {{0, 2}, {1}}},
        {"past a group it does not meet, stopped by one it does",
         {{a, 0, 0, 10, 10}, {b, 50, 50, 60, 60}, {c, 20, 20, 30, 30}, {a, 25, 25, 35, 35}},
         {{0}, {1}, {2}, {3}}},
        {"the nearest of its kind",
         {{a, 0, 0, 10, 10}, {b, 20, 20, 30, 30}, {a, 25, 25, 35, 35}, {b, 40, 40, 50, 50}},
         {{0}, {1, 3}, {2}}},
        {"another scissor is another kind",
         {{a, 0, 0, 10, 10}, {b, 20, 0, 30, 10}, {a, 40, 0, 50, 10, true}},
         {{0}, {1}, {2}}},
        {"empty batches are left out",
         {{a, 0, 0, 10, 10}, {b, 0, 0, 10, 10, false, true}, {a, 5, 5, 15, 15}},
         {{0, 2}}},
        {"plain colour groups too",
         {{nullptr, 0, 0, 10, 10}, {a, 20, 0, 30, 10}, {nullptr, 40, 0, 50, 10}},
         {{0, 2}, {1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<DrawBatch2D> batches;
        for (const Piece& p : k.pieces) {
            DrawBatch2D batch;
            batch.texture = p.tex;
            // The pieces lie within 0..100, so this scissor cuts nothing away and serves only to
            // make the batch a different kind.
            if (p.clipped) batch.scissor = {0, 0, 100, 100};
            // Three corners are enough to span the piece's whole rectangle. An empty piece still
            // gets its batch, so the indices in the expected groups keep counting it.
            if (!p.empty)
                for (Vector2 v : {Vector2{p.x0, p.y0}, Vector2{p.x1, p.y0}, Vector2{p.x1, p.y1}})
                    batch.vertices.push_back({v, {}, {}});
            batches.push_back(batch);
        }
        // Compares exactly, so the order of the groups and of the indices within them matters as
        // well as their contents.
        EXPECT_EQ(DrawGroups(batches), k.groups);
    }
}

}
