/*
 * Plays a timed crash as one routine: engine sound, the car setting off, the crash sound, then a
 * swap from the staged objects to the aftermath and an event for the level's objective. With the
 * default times the car leaves at 1 s, the crash sounds at 3.5 s, the particles show at 4 s and
 * the swap comes at 5 s.
 */
#include "missions/AccidentHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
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
    // Half a second is taken off here and waited after the sound instead, so the crash is heard
    // 0.5 s before the particles show.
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

void AccidentHandler::Register(TypeRegistry& r) {
    r.Type<AccidentHandler>("AccidentHandler")
        .Field("fastCar", &AccidentHandler::fastCar)
        .Field("slowCar", &AccidentHandler::slowCar)
        .Field("hitParticle", &AccidentHandler::hitParticle)
        .Field("dyingPerson", &AccidentHandler::dyingPerson)
        .Field("damagedCar", &AccidentHandler::damagedCar)
        .Field("cutSceneCam", &AccidentHandler::cutSceneCam)
        .Field("dummySpot", &AccidentHandler::dummySpot)
        .Field("timeDelay", &AccidentHandler::timeDelay)
        .Field("timeOfHit", &AccidentHandler::timeOfHit);
}
