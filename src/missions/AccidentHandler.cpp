/*
 * Plays the crash as one timed routine, then swaps the moving cars for the wreck and raises the
 * level's objective event. The sound manager is fetched anew after each wait, so no pointer to it
 * is kept across a pause.
 */
#include "missions/AccidentHandler.h"

#include "missions/MissionSteps.h"
#include "platform/path/PathFollower.h"

using MissionSteps::Show;
using MissionSteps::Sound;

void AccidentHandler::OnEnable() { StartRoutine(startSlowCar()); }

Routine AccidentHandler::startSlowCar() {
    if (auto* s = Sound()) {
        s->SetCutScene1(true);
        s->SetCarEngineSound(true);
    }
    co_await Wait(timeDelay);
    if (GameObject* car = slowCar.get())
        if (auto* follower = car->GetComponent<PathFollower>()) follower->StartFollowing();
    // The crash sound leads the particles by 0.5 s. With the defaults the car sets off at 1 s, the
    // sound plays at 3.5 s, the particles show at 4 s and the swap comes at 5 s.
    co_await Wait(timeOfHit - 0.5);
    if (auto* s = Sound()) {
        s->SetCarEngineSound(false);
        s->PlayCarCrashSound();
    }
    co_await Wait(0.5);
    Show(hitParticle, true);
    co_await Wait(1);
    Show(cutSceneCam, false);
    Show(damagedCar, true);
    Show(fastCar, false);
    Show(slowCar, false);
    Show(dyingPerson, true);
    Show(hitParticle, false);
    Show(dummySpot, true);
    if (auto* s = Sound()) s->SetCutScene1(false);
    ShowLevelObjective.Raise();
}
