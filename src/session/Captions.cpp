/*
 * Shows one line of text on a strip built in code. Say logs the caption, reuses the live strip or
 * has Make build one, then sets its text and countdown. Update runs that countdown and destroys
 * the whole object at its end, after which the next Say builds a fresh strip.
 */
#include "session/Captions.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerOptions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace {
// The strip on screen. Say relies on get() giving null once the strip is gone, with its scene or
// by its own countdown.
Ref<Captions> shown;

/// The caption strip is made here rather than in a scene: it appears over whichever scene
/// plays, the menus' and the level's alike, and goes with it.
Captions* Make() {
    Engine& engine = Engine::Get();
    GameObject* root = engine.CreateObject("Captions");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1150;
    canvas->navigation = false;
    root->AddComponent<RectTransform>();
    GameObject* box = engine.CreateObject("Box", root->transform());
    auto* r = box->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 0};
    r->pivot = {0.5f, 0};
    r->anchoredPosition = {0, 150};
    r->sizeDelta = {900, 56};
    auto* back = box->AddComponent<Image>();
    back->sprite = Sprite::Get("pill");
    back->color = {0, 0, 0, 0.82f};
    back->raycastTarget = false;
    GameObject* label = engine.CreateObject("Text", box->transform());
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->fontSize = 24;
    text->color = {1, 1, 1, 1};
    text->wrap = false;
    text->bestFit = true;
    text->minSize = 14;
    text->maxSize = 24;
    auto* c = root->AddComponent<Captions>();
    c->line = text;
    return c;
}
}

void Captions::Say(const std::string& text, double seconds) {
    if (!PlayerOptions::Current().captions) return;
    Debug::Log("Caption: " + text);
    if (!Engine::Exists()) return;
    Captions* c = shown.get();
    if (!c) {
        c = Make();
        shown = c;
    }
    if (Text* t = c->line.get()) t->SetText(text);
    // Replaces the time left rather than adding to it. A strip fresh from Make has 0 here, which
    // Update would take as run out.
    c->remaining = seconds;
}

void Captions::Update() {
    // A stalled frame must not eat the line before anyone could read it.
    remaining -= std::min(static_cast<double>(Time::unscaledDeltaTime()), 0.1);
    // With the 0.1 cap, a 3-second caption lasts at least about 30 frames. The tolerance absorbs
    // the rounding left by repeated subtraction, which could otherwise hold the strip one frame
    // longer.
    if (remaining <= 1e-9) Destroy(gameObject());
}

void Captions::Register(TypeRegistry& r) {
    r.Type<Captions>("Captions").Field("line", &Captions::line).State("remaining", &Captions::remaining);
}
