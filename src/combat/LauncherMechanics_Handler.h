#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

/// The robot's rocket launcher: one press launches one homing missile a second later and locks
/// the HUD's rocket button for 10 s of game time.
class LauncherMechanics_Handler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using SetRocketFireButton = Event<bool>;
    /// False when the rocket button must become unusable, true when it is usable again.
    static inline SetRocketFireButton SetRocketButton;

    /// Where each new missile appears.
    Ref<GameObject> rocketSpawn_Point;
    /// The missile template; it is created with its own rotation.
    Prefab rocket;
    /// The flash and puff at the launcher as a missile leaves it (none: nothing shows).
    Prefab launchEffect;
    /// Seconds the launch effect stays before it goes.
    float launchEffectSeconds = 2.5f;
    /// The missile launched last, while it lives (the HUD shows where it goes).
    Ref<GameObject> lastRocket;

    /// Missiles fly on the ignore-raycast layer, clear of the robot.
    void Awake() override;
    /// Starts one launch (the coordinator calls it for the HUD's rocket button).
    void rocketLauncher_Clicked();

private:
    Routine activeRocketButton();
    Routine delayedRocketFire();
};
