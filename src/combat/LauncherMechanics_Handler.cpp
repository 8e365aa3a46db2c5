/*
 * Runs a rocket launch as two independent timed routines started by one press. One gives the
 * button back, the other plays the sound, waits and creates the missile with its launch effect.
 * Neither waits for the other, so the button returns even when no missile could be created.
 */
#include "combat/LauncherMechanics_Handler.h"

#include "combat/CombatLayers.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "session/SoundManager.h"

void LauncherMechanics_Handler::Awake() { CombatLayers::KeepEffectsOffThePlayer(); }

void LauncherMechanics_Handler::rocketLauncher_Clicked() {
    // Raised before the routines start, so listeners lock the button at the moment of the press.
    SetRocketButton.Raise(false);
    StartRoutine(activeRocketButton());
    StartRoutine(delayedRocketFire());
}

Routine LauncherMechanics_Handler::activeRocketButton() {
    co_await Wait(10);
    SetRocketButton.Raise(true);
}

Routine LauncherMechanics_Handler::delayedRocketFire() {
    if (auto* s = SoundManager::instance.get()) s->SetRocketFiredSound(true);
    co_await Wait(1);
    // Looked up after the wait, so the missile leaves from where the spawn point is now, not where
    // it was at the press.
    GameObject* spawn = rocketSpawn_Point.get();
    if (!spawn || !rocket) co_return;
    lastRocket = Instantiate(rocket, spawn->transform()->position(), Quat::Euler(rocket.data()->root.euler));
    if (launchEffect)
        Destroy(Instantiate(launchEffect, spawn->transform()->position(), spawn->transform()->rotation()),
                launchEffectSeconds);
}

void LauncherMechanics_Handler::Register(TypeRegistry& r) {
    r.Type<LauncherMechanics_Handler>("LauncherMechanics_Handler")
        .Field("rocketSpawn_Point", &LauncherMechanics_Handler::rocketSpawn_Point)
        .Field("rocket", &LauncherMechanics_Handler::rocket)
        .Field("launchEffect", &LauncherMechanics_Handler::launchEffect)
        .Field("launchEffectSeconds", &LauncherMechanics_Handler::launchEffectSeconds)
        .State("lastRocket", &LauncherMechanics_Handler::lastRocket)
        .Op("rocketLauncher_Clicked", &LauncherMechanics_Handler::rocketLauncher_Clicked);
}
