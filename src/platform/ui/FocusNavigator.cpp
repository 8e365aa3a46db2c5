/*
 * Steers a single focus through the controls on screen and works most of them through their
 * pointer handlers. Input first finishes a held press, then lets a mouse or finger press hide the
 * focus, and only then gathers the candidates and reads the arrow and press keys. Press and
 * Release are two halves: Press sends the pointer-down and remembers control and key, Release
 * sends the pointer-up and the click once that key is up. Positions are compared in window pixels,
 * with y growing downwards.
 */
#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

namespace {
bool Navigable(const Selectable* s) {
    // One canvas with navigation off excludes all controls below it, those in nested canvases
    // included. The search goes on from the canvas's parent, as starting at the canvas's own
    // object could find it again and never end.
    for (Canvas* c = s->gameObject()->GetComponentInParent<Canvas>(); c;) {
        if (!c->navigation) return false;
        Transform* up = c->transform()->parent();
        c = up ? up->gameObject()->GetComponentInParent<Canvas>() : nullptr;
    }
    return true;
}

Vector2 Centre(UiModule& ui, Selectable* s) {
    UiFrame f;
    if (!ui.FrameOf(s->gameObject(), f)) return {0, 0};
    return f.ToWindow(f.rect.center());
}

bool AnyDown(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::GetKeyDown(k)) return true;
    return false;
}
}

Selectable* FocusNavigator::focused() const { return active_ ? focused_.get() : nullptr; }

void FocusNavigator::Clear() {
    Focus(nullptr);
    pressed_ = nullptr;
    heldKey_.clear();
    active_ = false;
}

void FocusNavigator::Focus(Selectable* s) {
    Selectable* old = focused_.get();
    if (old == s) return;
    // Focusing calls the same enter and exit handlers as a pointer; a control hidden in the
    // meantime gets no exit.
    if (old && old->gameObject()->activeInHierarchy()) old->OnPointerExit();
    focused_ = s;
    if (s) s->OnPointerEnter();
}

std::vector<Selectable*> FocusNavigator::Candidates(UiModule& ui) {
    std::vector<Selectable*> out;
    for (Selectable* s : Selectable::Live()) {
        if (!s->IsInteractable() || !Navigable(s)) continue;
        UiFrame f;
        if (!ui.FrameOf(s->gameObject(), f)) continue;
        // The control's centre must hit the control itself, which drops those with something else
        // on top there.
        UiHit h = ui.HitTest(f.ToWindow(f.rect.center()));
        if (h.handler == s) out.push_back(s);
    }
    // Reading order: rows from the top, then left to right.
    std::stable_sort(out.begin(), out.end(), [&](Selectable* a, Selectable* b) {
        Vector2 pa = Centre(ui, a), pb = Centre(ui, b);
        if (std::fabs(pa.y - pb.y) > 8) return pa.y < pb.y;
        return pa.x < pb.x;
    });
    return out;
}

Selectable* FocusNavigator::First(UiModule& ui, const std::vector<Selectable*>& candidates) {
    // The control the screen names as its main action; else the one nearest the middle of the
    // window, the main action of most screens and dialogs.
    Vector2 middle = Input::windowSize() * 0.5f;
    Selectable* best = nullptr;
    float bestDistance = 1e30f;
    for (Selectable* s : candidates)
        if (s->firstFocus) return s;
    for (Selectable* s : candidates) {
        Vector2 d = Centre(ui, s) - middle;
        float distance = d.x * d.x + d.y * d.y;
        // Distances are squared; the margin of 1 leaves near ties to the earlier candidate.
        if (distance < bestDistance - 1) {
            bestDistance = distance;
            best = s;
        }
    }
    return best;
}

void FocusNavigator::Move(UiModule& ui, const std::vector<Selectable*>& candidates, float dx, float dy) {
    Selectable* from = focused_.get();
    if (!from || std::find(candidates.begin(), candidates.end(), from) == candidates.end()) {
        Focus(First(ui, candidates));
        return;
    }
    Vector2 c = Centre(ui, from);
    // The nearest control within 45 degrees of the direction; none there, the focus stays.
    Selectable* best = nullptr;
    float bestScore = 1e30f;
    for (Selectable* s : candidates) {
        if (s == from) continue;
        Vector2 d = Centre(ui, s) - c;
        float along = d.x * dx + d.y * dy;
        float across = std::fabs(d.x * dy - d.y * dx);
        // Drops controls behind or level with the focus and those 45 degrees or more off the
        // direction.
        if (along <= 1 || across >= along) continue;
        // Sideways distance costs 2.5 times as much: moving right, a control at offset (100, 20)
        // scores 150 and loses to one at (140, 0), which scores 140.
        float score = along + 2.5f * across;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (best) Focus(best);
}

void FocusNavigator::Press(UiModule& ui, const std::string& key) {
    Selectable* s = focused_.get();
    if (!s) return;
    if (auto* slider = dynamic_cast<Slider*>(s)) {
        (void)slider;
        return;
    }
    if (auto* d = dynamic_cast<Dropdown*>(s)) {
        // Steps without opening the list and wraps round: with three options, 2 goes to 0.
        if (!d->options.empty()) d->SetValue((d->value + 1) % static_cast<int>(d->options.size()));
        return;
    }
    if (auto* field = dynamic_cast<InputField*>(s)) {
        field->ActivateInputField();
        return;
    }
    PointerData data = ui.ControlData(s);
    s->OnPointerDown(data);
    // Kept apart from focused_, since arrows can move the focus while the key is held; the release
    // still goes to the control that was pressed.
    pressed_ = s;
    heldKey_ = key;
}

void FocusNavigator::Release(UiModule& ui) {
    Selectable* s = pressed_.get();
    pressed_ = nullptr;
    heldKey_.clear();
    if (!s || !s->gameObject()->activeInHierarchy()) return;
    PointerData data = ui.ControlData(s);
    s->OnPointerUp(data);
    // Tested again because a listener of the pointer-up may have hidden or locked the control.
    if (s->gameObject()->activeInHierarchy() && s->IsInteractable()) s->OnClick(data);
}

void FocusNavigator::Input(UiModule& ui, bool pointerPressed) {
    // Comes before the pointer check, so a held press is finished even in a frame where a pointer
    // goes down.
    if (!heldKey_.empty() && !Input::GetKey(heldKey_)) {
        // The press may have changed the screen: look again next frame, on its new layout.
        Release(ui);
        return;
    }
    if (pointerPressed) {
        active_ = false;
        Focus(nullptr);
        return;
    }
    // While a field is being edited, arrows and Return do not act on the focus.
    if (InputField::Focused()) return;
    bool up = AnyDown({"up", "pad dpup"}), down = AnyDown({"down", "pad dpdown"});
    bool left = AnyDown({"left", "pad dpleft"}), right = AnyDown({"right", "pad dpright"});
    bool any = up || down || left || right;
    // With no focus showing, only an arrow matters; leaving here saves a hit test for each
    // control.
    if (!active_ && !any) return;
    std::vector<Selectable*> candidates = Candidates(ui);
    Selectable* f = focused_.get();
    bool lost = !f || std::find(candidates.begin(), candidates.end(), f) == candidates.end();
    if (any && !active_) {
        active_ = true;
        Focus(First(ui, candidates));
        return;
    }
    if (lost) {
        // The focused control went away (its dialog closed, another opened over it).
        Focus(First(ui, candidates));
        // Still null when there are no candidates; the cast below and Press both accept that.
        f = focused_.get();
    }
    if (auto* slider = dynamic_cast<Slider*>(f); slider && (left || right)) {
        // A tenth of the range: a slider from 0 to 50 moves by 5.
        float step = (slider->maxValue - slider->minValue) * SliderStep;
        slider->SetValue(slider->value + (right ? step : -step));
        return;
    }
    if (any) Move(ui, candidates, left ? -1.f : right ? 1.f : 0.f, up ? -1.f : down ? 1.f : 0.f);
    if (heldKey_.empty()) {
        // A key that a shortcut holds is left to it, so one stroke does not work two controls.
        if (Input::GetKeyDown("return") && !ui.ShortcutHolds("return"))
            Press(ui, "return");
        else if (Input::GetKeyDown("pad a") && !ui.ShortcutHolds("pad a"))
            Press(ui, "pad a");
    }
}

void FocusNavigator::Paint(UiModule& ui, UiPainter& painter) {
    Selectable* s = focused();
    if (!s || !s->gameObject()->activeInHierarchy()) return;
    UiFrame f;
    if (!ui.FrameOf(s->gameObject(), f)) return;
    painter.Begin(f, {0, 0, 1e9f, 1e9f}, 1, false);
    UiRect r = f.rect;
    // In the frame's own units: at a pixelScale of 2 this is 3 units, which keeps the ring 6
    // pixels thick as the UI scales.
    float t = 4 / std::max(0.01f, f.pixelScale()) * 1.5f;
    float g = t;
    Color c = UiStyle::Get().Palette("focus");
    if (c.r == 1 && c.g == 1 && c.b == 1) c = Color{1.0f, 0.84f, 0.25f, 1};
    UiRect outer{r.x - g - t, r.y - g - t, r.width + 2 * (g + t), r.height + 2 * (g + t)};
    painter.Rect({outer.x, outer.y, outer.width, t}, c);
    painter.Rect({outer.x, outer.y + outer.height - t, outer.width, t}, c);
    // The side bars stop short of the top and bottom ones, so a translucent colour does not double
    // at the corners.
    painter.Rect({outer.x, outer.y + t, t, outer.height - 2 * t}, c);
    painter.Rect({outer.x + outer.width - t, outer.y + t, t, outer.height - 2 * t}, c);
}
