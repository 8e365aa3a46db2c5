/*
 * Scans the laid-out scene and reports, as lines of text, pieces of UI that collide or overflow.
 * Faults rebuilds the layout, walks the active objects once and sorts what is visible into
 * window-pixel boxes for controls, letters, icons and key plates, then compares these lists in
 * pairs. Text overflow is reported during the walk itself. Seen decides visibility and also fills
 * the frame from which the boxes are made.
 */
#include "platform/ui/UiLayoutCheck.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyHint.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiModule.h"

namespace {
/// Overlaps smaller than this many pixels across are rounding, not a fault.
constexpr float kSlack = 1.5f;

struct Box {
    GameObject* object = nullptr;
    UiRect rect;
};

// Touching edges give a width of 0 and separate boxes a negative one, so neither counts. Both
// directions must exceed the slack: boxes sharing an area of 20 by 1 pixels are not reported.
bool Overlap(const UiRect& a, const UiRect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

bool IsAncestor(const GameObject* a, const GameObject* of) {
    for (const Transform* t = of->transform()->parent(); t; t = t->parent())
        if (t->gameObject() == a) return true;
    return false;
}

bool Related(const GameObject* a, const GameObject* b) { return a == b || IsAncestor(a, b) || IsAncestor(b, a); }

/// The element would show: on a shown canvas, not faded out, and whatever is topmost at its
/// centre is the element itself, one of its parents or children, or something that draws
/// nothing there nor behind it (a touch pad).
bool Seen(UiModule& ui, GameObject* go, UiFrame& frame) {
    if (!go->activeInHierarchy() || !ui.FrameOf(go, frame)) return false;
    float alpha = 1;
    bool blocks = true;
    ui.GroupState(go, alpha, blocks);
    if (alpha <= 0.01f) return false;
    const UiHit hit = ui.HitTest(frame.ToWindow(frame.rect.center()));
    if (!hit.element || Related(hit.element, go)) return true;
    // Searches the hit element and its parents for a graphic that paints. Finding one means the
    // centre is covered; finding none means the blocker is invisible.
    for (const Transform* t = hit.element->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<Graphic>(); g && g->enabled() && g->color.a > 0.01f) return false;
    return true;
}

std::string Px(const UiRect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return b;
}

// Walks depth first with a stack, pushing roots and children in reverse so they come off in scene
// order. An inactive object is dropped with its whole subtree, since its children are never
// pushed.
std::vector<GameObject*> Everything() {
    std::vector<GameObject*> out;
    std::vector<Transform*> stack(Engine::Get().roots().rbegin(), Engine::Get().roots().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (!t->gameObject()->activeSelf()) continue;
        out.push_back(t->gameObject());
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    return out;
}
}

std::vector<std::string> UiLayoutCheck::Faults() {
    std::vector<std::string> faults;
    UiModule* ui = UiModule::Get();
    // Reported as a fault, because an empty list would read as a screen without problems.
    if (!ui) return {"the UI is not running"};
    ui->Rebuild();
    std::vector<Box> controls, inks, icons, plates;
    for (GameObject* go : Everything()) {
        UiFrame frame;
        auto* control = go->GetComponent<Selectable>();
        if (control && control->IsInteractable() && Seen(*ui, go, frame))
            controls.push_back({go, frame.WindowBounds()});
        auto* text = go->GetComponent<Text>();
        if (text && text->enabled() && !text->text.empty() && text->color.a > 0.01f && Seen(*ui, go, frame)) {
            const TextLayoutResult& l = text->Layout(frame.rect, frame.pixelScale());
            if (l.overflows) faults.push_back("the text of " + go->Path() + " runs out of its box");
            // The letters' extent, from the box's top-left corner in window pixels.
            const Vector2 topLeft = frame.ToWindow({frame.rect.x, frame.rect.yMax()});
            // Starts inverted so that the first glyph sets every edge. Glyphs without area are
            // skipped; if there are no others, `right` stays at -1e9 and no box is added. With the
            // corner at (100, 50), glyphs spanning 0 to 12 and 14 to 30 across give x 100 and
            // width 30.
            UiRect ink{1e9f, 1e9f, 0, 0};
            float right = -1e9f, bottom = -1e9f;
            for (const LaidGlyph& g : l.glyphs) {
                if (g.width <= 0 || g.height <= 0) continue;
                ink.x = std::min(ink.x, topLeft.x + g.x);
                ink.y = std::min(ink.y, topLeft.y + g.y);
                right = std::max(right, topLeft.x + g.x + g.width);
                bottom = std::max(bottom, topLeft.y + g.y + g.height);
            }
            if (right > ink.x) {
                ink.width = right - ink.x;
                ink.height = bottom - ink.y;
                inks.push_back({go, ink});
            }
        }
        // Key plates, and the hint strips that hold plates of their own, sit on top of whatever
        // is under them: they must leave every control and text clear.
        if (auto* hint = go->GetComponent<KeyHint>()) {
            GameObject* plate = hint->plate.get();
            // Seen overwrites `frame`, so each box has to be taken right after its own call.
            if (plate && Seen(*ui, plate, frame)) plates.push_back({plate, frame.WindowBounds()});
            Transform* strip = go->transform()->parent();
            // Several hints may share one strip; the search keeps it from being listed and
            // reported twice.
            if (!hint->shortcut.empty() && strip && Seen(*ui, strip->gameObject(), frame))
                if (std::none_of(plates.begin(), plates.end(),
                                 [&](const Box& b) { return b.object == strip->gameObject(); }))
                    plates.push_back({strip->gameObject(), frame.WindowBounds()});
        }
        auto* image = go->GetComponent<Image>();
        if (image && image->enabled() && image->sprite && image->sprite->name.starts_with("icon_") &&
            image->color.a > 0.01f && Seen(*ui, go, frame))
            icons.push_back({go, frame.WindowBounds()});
    }
    // `same` starts the inner index past the outer one, so a list compared with itself gives each
    // pair once and no element against itself. Related objects are skipped, such as a plate
    // parented to the button it lies on.
    auto pairs = [&](const std::vector<Box>& a, const std::vector<Box>& b, const char* what, bool same) {
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = same ? i + 1 : 0; j < b.size(); ++j) {
                if (Related(a[i].object, b[j].object) || !Overlap(a[i].rect, b[j].rect)) continue;
                faults.push_back(a[i].object->Path() + " " + Px(a[i].rect) + " " + what + " " + b[j].object->Path() +
                                 " " + Px(b[j].rect));
            }
    };
    pairs(controls, controls, "overlaps", true);
    pairs(inks, inks, "has letters over the letters of", true);
    pairs(inks, icons, "has letters over the icon", false);
    pairs(plates, controls, "covers", false);
    pairs(plates, inks, "covers the letters of", false);
    return faults;
}
