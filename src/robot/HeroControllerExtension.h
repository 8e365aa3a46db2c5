#pragma once
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The robot's health, weapon mounts, flight particles and the gameplay moments of its
/// animations; sits next to HeroCtrl on the robot.
class HeroControllerExtension : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using NormalizedHealth = Event<float>;
    using PickedUpPerson = Event<>;
    using SwitchPerson = Event<>;
    using LandingEffect = Event<>;
    using SetPosition = Event<>;
    /// Health ÷ full health after each change.
    static inline NormalizedHealth NormalizedHealthLeft;
    static inline PickedUpPerson HasPickedUpPerson;
    static inline SwitchPerson SwitchPersons;
    static inline LandingEffect OnLandingEffect;
    /// The robot should be placed at the level's pick-up position.
    static inline SetPosition OnSetPosition;

    float healthLeft = 0;
    float totalHealth = 0;
    Ref<GameObject> miniGun;
    Ref<GameObject> rocketLauncher;
    std::vector<Ref<GameObject>> flyParticles;

    /// Doubles both health values, each time the behaviour is enabled.
    void OnEnable() override;

    /// Loses health, unless the level has already ended.
    void ApplyDamage(float damage);
    void AddHealth(float amount);
    float normalizeHealth() const;
    void ShowWeaponary();
    void SetFlyParticles(bool check);
    /// Animation event: the person is in the hand.
    void pickupAnimHandler();
    void HasPickedUp();
    void SwitchPersonInHand();
    void HandleLandingEffect();
};
