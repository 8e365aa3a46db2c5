/*
 * Checks where elements end up in the window, from single anchors up to layout groups. Positions
 * are given with y upwards while WindowRect() answers in window pixels with y downwards, so moving
 * up makes the expected y smaller. The anchor and scaling tests read WindowRect() straight after
 * changing a value, without a frame; the layout group test runs Frame() before reading.
 */
#include "UiFixture.h"
#include "platform/ui/LayoutGroup.h"

namespace {

// Uses EXPECT rather than ASSERT, so one call reports all the wrong sides of a rectangle, each
// labelled with the case.
void ExpectRect(const UiRect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 1e-3) << what;
    EXPECT_NEAR(r.y, y, 1e-3) << what;
    EXPECT_NEAR(r.width, w, 1e-3) << what;
    EXPECT_NEAR(r.height, h, 1e-3) << what;
}

using LayoutTest = UiTest;

TEST_F(LayoutTest, AnchorsPivotsAndOffsetsPlaceElementsInWindowPixels) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;  // window pixels, top-left origin
    };
    // The position runs from the anchor to the pivot. For the top-right corner the pivot lands at
    // (1280 - 20, 20), so the left edge is 1260 - 100 = 1160. With stretched anchors the size is
    // added to the anchored span: 1280 - 40 = 1240 wide, leaving 20 on each side.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
        {"moved up and right", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}, {640, 260, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 60}, {1160, 20, 100, 60}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, {10, 660, 50, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
    };
    for (const Case& c : cases) {
        GameObject* go = Element(c.name, canvas, c.position, c.size);
        auto* rt = go->GetComponent<RectTransform>();
        // Element() sets a single anchor point and a centred pivot, so all three are replaced
        // before the rectangle is read.
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        ExpectRect(rt->WindowRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.name);
    }
}

TEST_F(LayoutTest, ChildrenAreLaidOutInTheirParentsRectangle) {
    GameObject* panel = Element("Panel", canvas, {0, 0}, {400, 300});
    GameObject* header = Element("Header", panel, {0, 0}, {0, 60}, {0, 1});
    auto* hr = header->GetComponent<RectTransform>();
    // The anchors now span the panel's top edge, so a width of 0 means the full 400. The pivot at
    // the top makes the 60 pixels hang down from y 210.
    hr->anchorMax = {1, 1};
    hr->pivot = {0.5f, 1};
    GameObject* close = Element("Close", header, {-10, 0}, {40, 40}, {1, 0.5f});
    // The header's right middle is (840,240). Ten pixels to the left of it lies the button's right
    // edge, 830, which gives a left edge of 790 and a top of 220.
    close->GetComponent<RectTransform>()->pivot = {1, 0.5f};
    ExpectRect(hr->WindowRect(), 440, 210, 400, 60, "header");
    ExpectRect(close->GetComponent<RectTransform>()->WindowRect(), 790, 220, 40, 40, "close");
    // Moving the panel carries its children.
    panel->GetComponent<RectTransform>()->anchoredPosition = {100, 0};
    ExpectRect(close->GetComponent<RectTransform>()->WindowRect(), 890, 220, 40, 40, "close after move");
}

TEST_F(LayoutTest, CanvasScalesFromTheReferenceAtOtherSizesAndAspects) {
    GameObject* corner = Element("Corner", canvas, {-20, -20}, {100, 60}, {1, 1});
    corner->GetComponent<RectTransform>()->pivot = {1, 1};
    GameObject* middle = Element("Middle", canvas, {0, 0}, {200, 100});
    auto* cv = canvas->GetComponent<Canvas>();

    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // At 1024x768 the width ratio is 1024 / 1280 = 0.8 and the height ratio 768 / 720, about
    // 1.067. A match of 0 takes the first, 1 the second, and 0.5 their geometric mean, about
    // 0.924, not the plain average.
    const Case cases[] = {
        {1920, 1080, 0.5f, 1.5f},                        // 16:9, larger
        {640, 360, 0.0f, 0.5f},                          // 16:9, smaller
        {1024, 768, 0.0f, 0.8f},                         // 4:3 matching the width
        {1024, 768, 1.0f, 768.0f / 720},                 // 4:3 matching the height
        {1024, 768, 0.5f, std::sqrt(0.8f * 768 / 720)},  // 4:3 in between
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        cv->matchWidthOrHeight = c.match;
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4) << what;
        // The canvas size is in canvas units: 1024 / 0.8 = 1280 when the width is matched, or 960
        // when the height is.
        EXPECT_NEAR(cv->size().x, c.w / c.scale, 1e-2) << what;
        float s = c.scale;
        // The 20 margin and the 100 width scale together, so the left edge is 120 * s from the
        // right. At 1920 wide and scale 1.5 that is 1920 - 180 = 1740.
        ExpectRect(corner->GetComponent<RectTransform>()->WindowRect(), c.w - 120 * s, 20 * s, 100 * s, 60 * s,
                   what + " corner");
        ExpectRect(middle->GetComponent<RectTransform>()->WindowRect(), c.w / 2.0f - 100 * s, c.h / 2.0f - 50 * s,
                   200 * s, 100 * s, what + " middle");
    }
}

TEST_F(LayoutTest, TransformScaleAndRotationTurnAroundThePivot) {
    GameObject* go = Element("Badge", canvas, {0, 0}, {100, 50}, {0, 0});
    go->GetComponent<RectTransform>()->pivot = {0, 0};
    // The pivot sits on the window's bottom-left corner (0,720), so doubling the size grows the
    // box up to y 620 and to the right.
    go->transform()->localScale = {2, 2, 1};
    ExpectRect(go->GetComponent<RectTransform>()->WindowRect(), 0, 620, 200, 100, "scaled from the bottom-left");
    // Scale is put back first, so that the next rectangle shows the rotation alone.
    go->transform()->localScale = {1, 1, 1};
    go->transform()->SetLocalEulerAngles({0, 0, 90});
    // A quarter turn counter-clockwise about the bottom-left corner swings the box to the left.
    ExpectRect(go->GetComponent<RectTransform>()->WindowRect(), -50, 620, 50, 100, "rotated");
}

TEST_F(LayoutTest, SetPositionPutsThePivotOnACanvasPoint) {
    // The parent is off centre, so SetPosition() has to convert a canvas point into the parent's
    // space. The Hud's bottom-left corner is at (140,110) on the canvas, which makes the offset to
    // (890,160) equal to (750,50).
    GameObject* parent = Element("Hud", canvas, {-300, -100}, {400, 300});
    GameObject* base = Element("JoystickBase", parent, {0, 0}, {160, 160}, {0, 0});
    GameObject* target = Element("PickUpSpot", canvas, {250, -200}, {10, 10});
    auto* rt = base->GetComponent<RectTransform>();
    rt->SetPosition(target->GetComponent<RectTransform>()->position());
    Vector2 got = rt->position();
    Vector2 want = target->GetComponent<RectTransform>()->position();
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    // Canvas points count from the bottom left with y upwards, so 200 below the middle is 160.
    EXPECT_NEAR(want.x, 640 + 250, 1e-3);
    EXPECT_NEAR(want.y, 360 - 200, 1e-3);
}

TEST_F(LayoutTest, LayoutGroupsPlaceRowsAndGridsOfChildren) {
    GameObject* panel = Element("Levels", canvas, {0, 0}, {400, 300});
    auto* grid = panel->AddComponent<LayoutGroup>();
    grid->direction = LayoutDirection::Grid;
    grid->cellSize = {100, 60};
    grid->columns = 3;
    grid->childAlignment = TextAnchor::UpperCenter;
    std::vector<GameObject*> cards;
    for (int i = 0; i < 6; ++i) cards.push_back(Element("Card" + std::to_string(i), panel, {0, 0}, {10, 10}));
    cards[5]->SetActive(false);  // hidden cards take no place
    Frame();
    auto centre = [](GameObject* go) { return go->GetComponent<RectTransform>()->WindowRect().center(); };
    // Cells are 100 wide with a gap of 10, so three columns take 320 and start at 480, which puts
    // the first centre at 530. The second row is 60 + 10 = 70 lower.
    EXPECT_NEAR(centre(cards[0]).x, 530, 1e-3);
    EXPECT_NEAR(centre(cards[0]).y, 240, 1e-3);
    // The second row holds only two visible cards, yet this one stays in the middle column: the
    // grid is centred as a whole, not row by row.
    EXPECT_NEAR(centre(cards[4]).x, 640, 1e-3);
    EXPECT_NEAR(centre(cards[4]).y, 310, 1e-3);
    EXPECT_NEAR(cards[2]->GetComponent<RectTransform>()->WindowRect().width, 100, 1e-3);

    GameObject* row = Element("Row", canvas, {0, 0}, {400, 100});
    auto* across = row->AddComponent<LayoutGroup>();
    across->childAlignment = TextAnchor::MiddleRight;
    across->paddingRight = 20;
    std::vector<GameObject*> items;
    for (float w : {50.0f, 80.0f, 50.0f}) items.push_back(Element("Item", row, {0, 0}, {w, 40}));
    Frame();
    // The row ends at 840 - 20 = 820. Going left with gaps of 10, the items cover 770..820,
    // 680..760 and 620..670, so their centres are 795, 720 and 645.
    EXPECT_NEAR(centre(items[0]).x, 645, 1e-3);
    EXPECT_NEAR(centre(items[1]).x, 720, 1e-3);
    EXPECT_NEAR(centre(items[2]).x, 795, 1e-3);
    EXPECT_NEAR(centre(items[2]).y, 360, 1e-3);
}

}
