/*
 * Keeps two looks for the same HUD buttons: the scene's own layout for touch, and a column of
 * chips for other sources. Bind comes first and takes a snapshot of each button's rectangles, font
 * sizes and sprite. Apply then picks the look: MakeChip writes over the live objects, and Restore
 * writes the snapshot back. The snapshot is never changed by either, so switching back and forth
 * does not accumulate errors.
 */
#include "gameplay/HudDeviceLayout.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace {
/// Bottom-up order of the chips: the buttons a thumb presses most sit lowest.
const char* const kChipOrder[] = {"action:fire", "action:rocket", "action:fly", "action:equip", "action:pickup"};

// Gives the index in kChipOrder, so "action:fire" is 0 and "action:pickup" is 4. An action that is
// not listed gets 5 and stacks above the listed ones.
int OrderOf(const std::string& shortcut) {
    for (int i = 0; i < static_cast<int>(std::size(kChipOrder)); ++i)
        if (shortcut == kChipOrder[i]) return i;
    return static_cast<int>(std::size(kChipOrder));
}

void Place(RectTransform* r, Vector2 pos, Vector2 size) {
    // With both anchors on one point, sizeDelta is the actual size and the position is an offset
    // from the parent's centre.
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = pos;
    r->sizeDelta = size;
}
}

void HudDeviceLayout::Bind(GameObject* joystick, const std::vector<GameObject*>& controls) {
    joystick_ = joystick;
    // Call this while the touch layout is showing: the values found now are the ones Restore
    // brings back later.
    controls_.clear();
    for (GameObject* obj : controls) {
        if (!obj) continue;
        Button* button = obj->GetComponent<Button>();
        if (!button || !button->shortcut.starts_with("action:")) continue;
        Control c;
        c.object = obj;
        c.order = OrderOf(button->shortcut);
        if (Image* image = obj->GetComponent<Image>()) c.touchSprite = image->sprite;
        auto save = [&](Transform* t) {
            if (!t) return;
            auto* r = t->gameObject()->GetComponent<RectTransform>();
            if (!r) return;
            Saved s{r, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta, t->localScale, {}, 0};
            if (Text* text = t->gameObject()->GetComponent<Text>()) {
                s.text = text;
                s.fontSize = text->fontSize;
            }
            // Text parts also keep their font size; for parts without a Text the reference stays
            // empty and the size is not used.
            c.saved.push_back(s);
        };
        // The button itself must be saved before its parts, as MakeChip takes saved[0] for the
        // chip's own rectangle.
        save(obj->transform());
        // Parts a button lacks are skipped by save. The last entry is a path, but the object it
        // finds is named "Plate", which is the name MakeChip compares with.
        for (const char* part : {"Icon", "Rocket", "Caption", "KeyHint", "KeyHint/Plate"})
            save(obj->transform()->Find(part));
        controls_.push_back(std::move(c));
    }
    // Stable, so that unlisted actions, which share one order value, keep the order the caller
    // gave them.
    std::stable_sort(controls_.begin(), controls_.end(),
                     [](const Control& a, const Control& b) { return a.order < b.order; });
    chips_ = false;
    applied_ = InputSource::Touch;
}

void HudDeviceLayout::Restore(Control& c) {
    for (Saved& s : c.saved) {
        RectTransform* r = s.rect.get();
        // The rectangle may have gone since Bind; the other parts are still restored.
        if (!r) continue;
        r->anchorMin = s.anchorMin;
        r->anchorMax = s.anchorMax;
        r->pivot = s.pivot;
        r->anchoredPosition = s.anchoredPosition;
        r->sizeDelta = s.sizeDelta;
        r->transform()->localScale = s.scale;
        if (Text* t = s.text.get()) t->fontSize = s.fontSize;
    }
    if (GameObject* obj = c.object.get())
        if (Image* image = obj->GetComponent<Image>()) image->sprite = c.touchSprite;
}

void HudDeviceLayout::MakeChip(Control& c, float y) {
    GameObject* obj = c.object.get();
    if (!obj || c.saved.empty()) return;
    const float w = kChipWidth, h = kChipHeight;
    if (RectTransform* r = c.saved[0].rect.get()) {
        // Anchor and pivot are both the lower right corner, so y is the height of the chip's
        // bottom edge and kEdge the gap to its right.
        r->anchorMin = r->anchorMax = {1, 0};
        r->pivot = {1, 0};
        r->anchoredPosition = {-kEdge, y};
        r->sizeDelta = {w, h};
        r->transform()->localScale = {1, 1, 1};
    }
    if (Image* image = obj->GetComponent<Image>()) image->sprite = Sprite::Get("button_pill");
    // Icon at the left end, the caption in the middle, the key plate at the right end.
    for (size_t i = 1; i < c.saved.size(); ++i) {
        Saved& s = c.saved[i];
        RectTransform* r = s.rect.get();
        if (!r) continue;
        const std::string& name = r->gameObject()->name;
        if (name == "Icon" || name == "Rocket") {
            Place(r, {-w / 2 + 28, 0}, s.sizeDelta);
            // Scales the longer side to 30 units: a 60 by 90 icon gets 1/3 and shows as 20 by 30.
            // The inner max keeps a zero size from dividing by zero. The saved size is used, so
            // restacking gives the same scale again.
            const float k = 30.0f / std::max(1.0f, std::max(s.sizeDelta.x, s.sizeDelta.y));
            r->transform()->localScale = {k, k, 1};
        } else if (name == "Caption") {
            // With a width of 240 the caption is centred at -22 and spans -68 to 24. The icon ends
            // at -77 and the key plate starts at 26, so a wider caption would run into the plate.
            Place(r, {-w / 2 + 98, 0}, {92, h});
            // Only shrinks: a 32 point caption becomes 20, a 16 point one stays 16.
            if (Text* t = s.text.get()) t->fontSize = std::min(s.fontSize, 20);
        } else if (name == "KeyHint") {
            Place(r, {w / 2 - 50, 0}, {10, 10});
        } else if (name == "Plate") {
            Place(r, {0, 0}, {88, 32});
        }
    }
}

void HudDeviceLayout::Apply(InputSource source) {
    const bool chips = source != InputSource::Touch;
    if (GameObject* j = joystick_.get()) {
        CanvasGroup* group = j->GetComponent<CanvasGroup>();
        // The group is added only when there is something to hide; for touch, a joystick without
        // one is already visible.
        if (!group && chips) group = j->AddComponent<CanvasGroup>();
        if (group) {
            group->alpha = chips ? 0.0f : 1.0f;
            group->blocksRaycasts = !chips;
        }
    }
    // Restoring is needed only on the way back to touch. Going from keyboard to pad leaves the
    // chips as they are, and the loop below restacks them.
    if (chips != chips_)
        for (Control& c : controls_)
            if (!chips) Restore(c);
    chips_ = chips;
    applied_ = source;
    if (!chips) return;
    float y = kBottom;
    for (Control& c : controls_) {
        GameObject* obj = c.object.get();
        // A hidden button takes no slot, so the ones above it move down. With three shown, the
        // bottoms are at 24, 88 and 152.
        if (!obj || !obj->activeSelf()) continue;
        MakeChip(c, y);
        y += kChipHeight + kChipGap;
    }
}
