#include "robot/HeroControllerExtension.h"

#include <algorithm>

#include "robot/HeroCtrl.h"
#include "session/GameConstants.h"

void HeroControllerExtension::OnEnable() {
    healthLeft *= 2;
    totalHealth *= 2;
}

void HeroControllerExtension::ApplyDamage(float damage) {
    if (GameConstants::levelComplete || GameConstants::levelFailed) return;
    healthLeft = std::max(healthLeft - damage, 0.0f);
    NormalizedHealthLeft.Raise(healthLeft / totalHealth);
}

void HeroControllerExtension::AddHealth(float amount) {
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
    OnSetPosition.Raise();
}

void HeroControllerExtension::HasPickedUp() { HasPickedUpPerson.Raise(); }

void HeroControllerExtension::SwitchPersonInHand() { SwitchPersons.Raise(); }

void HeroControllerExtension::HandleLandingEffect() { OnLandingEffect.Raise(); }
