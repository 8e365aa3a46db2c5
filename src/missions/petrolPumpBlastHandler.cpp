/*
 * Plays a level's opening in a single routine: the sound, the explosion and the swap to the
 * damaged car come at once. Five seconds later the picking spot appears, the scene camera goes and
 * the objective event is raised.
 */
#include "missions/petrolPumpBlastHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

using MissionSteps::Show;
using MissionSteps::Sound;

void petrolPumpBlastHandler::Start() { StartRoutine(BlastHandler()); }

Routine petrolPumpBlastHandler::BlastHandler() {
    if (auto* s = Sound()) s->SetCutScene2(true);
    Show(explosionParticles, true);
    if (auto* s = Sound()) s->PlayBlastSound();
    Show(damagedCar, true);
    Show(repairedCar, false);
    co_await Wait(5);
    Show(pickingSpot, true);
    Show(cutSceneCam, false);
    // The sound object is looked up again after the wait, since a pointer kept from before it
    // might no longer be valid.
    if (auto* s = Sound()) s->SetCutScene2(false);
    ShowLevelObjective.Raise();
}

void petrolPumpBlastHandler::Register(TypeRegistry& r) {
    r.Type<petrolPumpBlastHandler>("petrolPumpBlastHandler")
        .Field("explosionParticles", &petrolPumpBlastHandler::explosionParticles)
        .Field("repairedCar", &petrolPumpBlastHandler::repairedCar)
        .Field("damagedCar", &petrolPumpBlastHandler::damagedCar)
        .Field("pickingSpot", &petrolPumpBlastHandler::pickingSpot)
        .Field("cutSceneCam", &petrolPumpBlastHandler::cutSceneCam);
}
