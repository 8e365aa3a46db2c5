/*
 * Holds the robot's health and passes its animation and gameplay moments on as events. Damage and
 * healing both change healthLeft, then raise its share of totalHealth, so listeners get a fraction
 * instead of raw points. The remaining methods switch weapon and flight effect objects, or raise
 * an event for whoever subscribed.
 */
#include "robot/HeroControllerExtension.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "robot/HeroCtrl.h"
#include "session/GameConstants.h"

// Both values double together, so the share stays put: 50 of 100 becomes 100 of 200, still 0.5,
// while a hit of 20 now costs 0.1 instead of 0.2.
void HeroControllerExtension::OnEnable() {
    healthLeft *= 2;
    totalHealth *= 2;
}

void HeroControllerExtension::ApplyDamage(float damage) {
    // Once the level is decided a hit does nothing: no health lost, no rumble, no event.
    if (GameConstants::levelComplete || GameConstants::levelFailed) return;
    // Stops at zero: a hit of 50 on 30 leaves 0, not -20.
    healthLeft = std::max(healthLeft - damage, 0.0f);
    // A pad in the player's hands feels the hit.
    if (damage > 0) Input::Rumble(0.25f, 0.7f, 120);
    NormalizedHealthLeft.Raise(healthLeft / totalHealth);
}

void HeroControllerExtension::AddHealth(float amount) {
    // Capped at the total: 180 plus 50 of 200 gives 200, and the event carries 1.
    healthLeft = std::min(healthLeft + amount, totalHealth);
    NormalizedHealthLeft.Raise(healthLeft / totalHealth);
}

float HeroControllerExtension::normalizeHealth() const { return healthLeft / totalHealth; }

void HeroControllerExtension::ShowWeaponary() {
    if (GameObject* g = miniGun.get()) g->SetActive(true);
    if (GameObject* g = rocketLauncher.get()) g->SetActive(true);
}

void HeroControllerExtension::SetFlyParticles(bool check) {
    for (auto& p : flyParticles)
        if (GameObject* g = p.get()) g->SetActive(check);
}

void HeroControllerExtension::pickupAnimHandler() {
    if (HeroCtrl* c = GetComponent<HeroCtrl>()) {
        c->SetPickUpAnimValue(false);
        c->ChangeAnimator();
    }
    // Raised even when there is no HeroCtrl; when there is, its pick-up value is cleared and its
    // animator changed before listeners run.
    OnSetPosition.Raise();
}

void HeroControllerExtension::HasPickedUp() { HasPickedUpPerson.Raise(); }

void HeroControllerExtension::SwitchPersonInHand() { SwitchPersons.Raise(); }

void HeroControllerExtension::HandleLandingEffect() { OnLandingEffect.Raise(); }

void HeroControllerExtension::Register(TypeRegistry& r) {
    r.Type<HeroControllerExtension>("HeroControllerExtension")
        .Field("healthLeft", &HeroControllerExtension::healthLeft)
        .Field("totalHealth", &HeroControllerExtension::totalHealth)
        .Field("miniGun", &HeroControllerExtension::miniGun)
        .Field("rocketLauncher", &HeroControllerExtension::rocketLauncher)
        .Field("flyParticles", &HeroControllerExtension::flyParticles)
        .Property("normalizeHealth", &HeroControllerExtension::normalizeHealth)
        .Op("ApplyDamage", &HeroControllerExtension::ApplyDamage)
        .Op("AddHealth", &HeroControllerExtension::AddHealth)
        .Op("ShowWeaponary", &HeroControllerExtension::ShowWeaponary)
        .Op("SetFlyParticles", &HeroControllerExtension::SetFlyParticles)
        .Op("pickupAnimHandler", &HeroControllerExtension::pickupAnimHandler)
        .Op("HasPickedUp", &HeroControllerExtension::HasPickedUp)
        .Op("SwitchPersonInHand", &HeroControllerExtension::SwitchPersonInHand)
        .Op("HandleLandingEffect", &HeroControllerExtension::HandleLandingEffect);
}
