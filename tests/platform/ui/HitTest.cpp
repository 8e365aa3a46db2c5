/*
 * Injects touches and checks which element receives them, and what the driver answers when an
 * element can't be clicked. MakeButton() puts a button on a canvas and attaches listeners that
 * count its events. Touches only wait until Frame() is run, so the counters are read after it.
 * Buttons are mostly stacked on the window centre (640,360), so that one tap shows which of them
 * wins.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

/// Buttons that count their clicks, presses and releases.
class HitTest : public UiTest {
protected:
    // Counters for one button, written by the listeners that MakeButton() adds.
    struct Counted {
        GameObject* go;
        Button* button;
        int clicks = 0, downs = 0, ups = 0;
    };
    // The listeners capture the raw address of the counters. It stays valid because the unique_ptr
    // moves into the vector without moving the object it owns.
    Counted* MakeButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        auto c = std::make_unique<Counted>();
        c->go = Element(name, parent, pos, size);
        c->go->AddComponent<Image>();
        c->button = c->go->AddComponent<Button>();
        Counted* raw = c.get();
        c->button->onClick.AddListener(c->go, [raw] { ++raw->clicks; });
        c->button->onPointerDown.AddListener(c->go, [raw] { ++raw->downs; });
        c->button->onPointerUp.AddListener(c->go, [raw] { ++raw->ups; });
        buttons.push_back(std::move(c));
        return raw;
    }
    // Keeps the counters alive for the whole test. As a fixture member it outlasts TearDown(), so
    // listeners called during the clean-up still have something to write to.
    std::vector<std::unique_ptr<Counted>> buttons;
};

TEST_F(HitTest, TheTopmostElementTakesThePointer) {
    Counted* below = MakeButton("Below", canvas, {0, 0}, {300, 300});
    Counted* above = MakeButton("Above", canvas, {0, 0}, {100, 100});  // later sibling: on top
    // Below covers 490..790 x 210..510 and Above 590..690 x 310..410, so the second point misses
    // Above. Both taps go into one frame and each must still count.
    Tap({640, 360});
    Tap({540, 300});  // only the lower one is there
    Frame();
    EXPECT_EQ(above->clicks, 1);
    EXPECT_EQ(below->clicks, 1);

    // A canvas with a higher sorting order is on top of a later one with a lower order.
    GameObject* front = MakeCanvas("Front", 5);
    GameObject* back = MakeCanvas("Back", 1);
    Counted* inFront = MakeButton("InFront", front, {0, 0}, {50, 50});
    Counted* behind = MakeButton("Behind", back, {0, 0}, {50, 50});
    Tap({640, 360});
    Frame();
    EXPECT_EQ(inFront->clicks, 1);
    EXPECT_EQ(behind->clicks, 0);
    // Still 1 from the first tap: the front canvas took the later one.
    EXPECT_EQ(above->clicks, 1);
}

TEST_F(HitTest, HiddenAndNonTargetElementsLetThePointerThroughAndDisabledOnesTakeNothing) {
    Counted* below = MakeButton("Below", canvas, {0, 0}, {300, 300});
    Counted* top = MakeButton("Top", canvas, {0, 0}, {100, 100});
    struct Case {
        const char* what;
        std::function<void()> set, reset;
        // 1 and 0 mean that the tap passes through the top button, 0 and 0 that it is swallowed, 0
        // and 1 that the top button works.
        int belowClicks, topClicks;
    };
    const Case cases[] = {
        {"inactive", [&] { top->go->SetActive(false); }, [&] { top->go->SetActive(true); }, 1, 0},
        {"no raycast target", [&] { top->go->GetComponent<Image>()->raycastTarget = false; },
         [&] { top->go->GetComponent<Image>()->raycastTarget = true; }, 1, 0},
        {"group lets rays through", [&] { top->go->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         [&] { Object::Destroy(top->go->GetComponent<CanvasGroup>()); }, 1, 0},
        // A control that cannot be used still covers what is below it.
        {"not interactable", [&] { top->button->interactable = false; }, [&] { top->button->interactable = true; }, 0,
         0},
        {"group not interactable", [&] { top->go->AddComponent<CanvasGroup>()->interactable = false; },
         [&] { Object::Destroy(top->go->GetComponent<CanvasGroup>()); }, 0, 0},
        {"plain", [] {}, [] {}, 0, 1},
    };
    for (const Case& c : cases) {
        // The same two buttons serve all the cases, so the counts start again from zero.
        below->clicks = top->clicks = 0;
        c.set();
        Tap({640, 360});
        Frame();
        EXPECT_EQ(below->clicks, c.belowClicks) << c.what;
        EXPECT_EQ(top->clicks, c.topClicks) << c.what;
        // Each case must be undone completely, since a leftover CanvasGroup would change the next
        // one. The plain case at the end also shows that the top button has recovered.
        c.reset();
        Frame();
    }
}

// The label lies over the whole button and is the element hit, while the handler is found on its
// parent. A hit test therefore reports both.
TEST_F(HitTest, APressOnALabelReachesItsButton) {
    Counted* b = MakeButton("Play", canvas, {0, 0}, {200, 80});
    GameObject* label = Element("Label", b->go, {0, 0}, {200, 80});
    label->AddComponent<Text>()->raycastTarget = true;
    Tap({640, 360});
    Frame();
    EXPECT_EQ(b->clicks, 1);
    EXPECT_EQ(ui.HitTest({640, 360}).element, label);
    EXPECT_EQ(ui.HitTest({640, 360}).handler, b->button);
}

TEST_F(HitTest, PointerUpFollowsThePressButAClickNeedsTheReleaseOverTheButton) {
    Counted* fire = MakeButton("Fire", canvas, {0, 0}, {100, 100});
    Input::InjectTouch(3, PointerEventType::Down, {640, 360});
    Frame();
    EXPECT_EQ(fire->downs, 1);
    EXPECT_TRUE(fire->button->isPressed());
    // The release at (900,100) is far outside the button. The up event still goes to the button
    // that took the press, but no click follows.
    Input::InjectTouch(3, PointerEventType::Move, {900, 100});
    Input::InjectTouch(3, PointerEventType::Up, {900, 100});
    Frame();
    EXPECT_EQ(fire->ups, 1);
    EXPECT_EQ(fire->clicks, 0);
    EXPECT_FALSE(fire->button->isPressed());

    // Two fingers on two buttons at once.
    Counted* fly = MakeButton("Fly", canvas, {300, 0}, {100, 100});
    // Presses are kept per finger: lifting finger 5 clicks Fly and leaves Fire held by finger 4.
    Input::InjectTouch(4, PointerEventType::Down, {640, 360});
    Input::InjectTouch(5, PointerEventType::Down, {940, 360});
    Frame();
    Input::InjectTouch(5, PointerEventType::Up, {940, 360});
    Frame();
    EXPECT_EQ(fly->clicks, 1);
    EXPECT_TRUE(fire->button->isPressed());
    Input::InjectTouch(4, PointerEventType::Up, {640, 360});
    Frame();
    // The first press gave no click, so the total here is 1.
    EXPECT_EQ(fire->clicks, 1);
}

// The driver returns an empty string on success and otherwise the reason, with the element's path.
// Each obstacle is removed before the next is set up, so only one reason can apply at a time.
TEST_F(HitTest, DriverRefusesHiddenDisabledAndCoveredElements) {
    Counted* b = MakeButton("Rocket", canvas, {0, 0}, {100, 100});
    EXPECT_EQ(UiDriver::Click(b->go), "");
    Frame();
    EXPECT_EQ(b->clicks, 1);

    b->button->interactable = false;
    EXPECT_EQ(UiDriver::Click(b->go), "/Canvas/Rocket is not interactable");
    b->button->interactable = true;

    // A later sibling of 400x400 covers the button's centre. It is hidden again afterwards, or the
    // next answers could be about the cover.
    GameObject* dialog = Element("Dialog", canvas, {0, 0}, {400, 400});
    dialog->AddComponent<Image>();
    EXPECT_EQ(UiDriver::Click(b->go), "/Canvas/Rocket is covered by /Canvas/Dialog");
    dialog->SetActive(false);

    b->go->SetActive(false);
    EXPECT_EQ(UiDriver::Click(b->go), "/Canvas/Rocket is hidden (inactive)");
    b->go->SetActive(true);
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(UiDriver::Click(b->go), "/Canvas/Rocket is hidden (not on an enabled canvas)");
    canvas->GetComponent<Canvas>()->SetEnabled(true);

    EXPECT_EQ(UiDriver::Press(b->go), "");
    Frame();
    EXPECT_TRUE(b->button->isPressed());
    EXPECT_EQ(UiDriver::Release(b->go), "");
    Frame();
    // One from the Click() at the start and one from this Press() and Release() pair; the same
    // holds for the clicks.
    EXPECT_EQ(b->ups, 2);
    EXPECT_EQ(b->clicks, 2);
    EXPECT_EQ(UiDriver::Release(b->go), "/Canvas/Rocket is not pressed");
}

}
