/*
 * Swaps the menu's flat pictures for a live city and back. Show is the single switch: it sets
 * live_ and flips every part together, so the flat pictures and the city are not left on at once.
 * Wake calls it a frame after enabling, and Update turns the camera only while live_ holds.
 */
#include "menus/MenuBackdrop.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/RenderModule.h"
#include "platform/store/PlayerOptions.h"
#include "session/GameConstants.h"

namespace {
void SetAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (auto& o : objects)
        if (o) o->SetActive(on);
}
}

void MenuBackdrop::OnEnable() {
    if (!RenderModule::Current()) return;
    StartRoutine(Wake());
}

void MenuBackdrop::OnDisable() { Show(false); }

Routine MenuBackdrop::Wake() {
    co_await NextFrame();
    Show(true);
}

void MenuBackdrop::Show(bool on) {
    live_ = on;
    for (size_t i = 0; i < robots.size(); ++i)
        if (robots[i]) robots[i]->SetActive(on && static_cast<int>(i) == GameConstants::currentRobot);
    if (city) city->SetActive(on);
    if (stage) stage->SetActive(on);
    SetAll(overlay, on);
    SetAll(flat, !on);
}

void MenuBackdrop::Update() {
    if (!live_ || !orbit || PlayerOptions::Current().reduceMotion) return;
    // Unscaled time keeps the camera moving when game time is slowed or paused; at 4 degrees per
    // second a full circle takes 90 seconds.
    orbit->transform()->Rotate(Vector3(0, orbitSpeed * Time::unscaledDeltaTime(), 0), Transform::Space::World);
}

void MenuBackdrop::Register(TypeRegistry& r) {
    r.Type<MenuBackdrop>("MenuBackdrop")
        .Field("city", &MenuBackdrop::city)
        .Field("stage", &MenuBackdrop::stage)
        .Field("orbit", &MenuBackdrop::orbit)
        .Field("robots", &MenuBackdrop::robots)
        .Field("flat", &MenuBackdrop::flat)
        .Field("overlay", &MenuBackdrop::overlay)
        .Field("orbitSpeed", &MenuBackdrop::orbitSpeed);
}
