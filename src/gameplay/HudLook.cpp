#include "gameplay/HudLook.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
/// A see-through dark panel: the pills and tracks behind the HUD's bars and counters (the
/// plain full-screen dimmers behind dialogs have no sprite and stay as they are).
bool IsDarkPanel(const Color& c) { return c.a < 1.0f && c.r + c.g + c.b < 0.6f; }
}

Color HudLook::HealthColor(int palette, Color own) {
    // Green against the red low-health glow is what red-green colour blindness loses, and the
    // stamina bar is blue already: both safe palettes draw health white, told apart by lightness.
    return palette == 0 ? own : Color{0.96f, 0.96f, 0.96f, own.a};
}

void HudLook::Bind(GameObject* root, Image* healthFill) {
    panels_.clear();
    labels_.clear();
    if (root) {
        for (Image* i : root->GetComponentsInChildren<Image>(true))
            if (i->sprite && IsDarkPanel(i->color)) panels_.push_back({i, i->color});
        for (Text* t : root->GetComponentsInChildren<Text>(true)) labels_.push_back({t, t->shadow});
    }
    health_ = healthFill;
    if (healthFill) healthColor_ = healthFill->color;
    palette_ = contrast_ = -1;
}

void HudLook::Apply(int palette, bool highContrast) {
    if (palette != palette_) {
        palette_ = palette;
        if (Image* h = health_.get()) h->color = HealthColor(palette, healthColor_);
    }
    if (static_cast<int>(highContrast) == contrast_) return;
    contrast_ = highContrast;
    for (Panel& p : panels_) {
        Image* i = p.image.get();
        if (!i) continue;
        i->color = highContrast ? Color{0.0f, 0.0f, 0.0f, 1.0f} : p.color;
    }
    for (Label& l : labels_)
        if (Text* t = l.text.get()) t->shadow = highContrast || l.shadow;
}
