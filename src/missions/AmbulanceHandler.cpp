/*
 * Plays the breakdown as one routine with fixed waits, then swaps the moving ambulance for the
 * standing one and raises the level's objective event. The ignition sound starts at 5 s, the
 * ambulance stops at 5.8 s and the swap comes at 8.8 s.
 */
#include "missions/AmbulanceHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

using MissionSteps::Show;
using MissionSteps::Sound;

void AmbulanceHandler::Start() { StartRoutine(StartAmbulanceScene()); }

Routine AmbulanceHandler::StartAmbulanceScene() {
    if (auto* s = Sound()) s->SetCutScene3(true);
    co_await Wait(5);
    if (auto* s = Sound()) s->SetIgnitionFailureSound(true);
    // A 0.2 s pause inside a 0.4 s wait leaves about 0.2 s of driving before the next stutter.
    if (ambulance) ambulance->Pause(0.2f);
    co_await Wait(0.4);
    if (ambulance) ambulance->Pause(0.2f);
    co_await Wait(0.4);
    if (ambulance) ambulance->Stop();
    if (auto* s = Sound()) s->SetIgnitionFailureSound(false);
    co_await Wait(3);
    Show(cutSceneCam, false);
    Show(patient, true);
    Show(ambulanceDriver, true);
    Show(pickingSpot, true);
    Show(dummyAmbulance, true);
    // The field refers to the path follower, not to a GameObject, so Show cannot take it.
    if (ambulance) ambulance->gameObject()->SetActive(false);
    if (auto* s = Sound()) s->SetCutScene3(false);
    ShowLevelObjective.Raise();
}

void AmbulanceHandler::Register(TypeRegistry& r) {
    r.Type<AmbulanceHandler>("AmbulanceHandler")
        .Field("patient", &AmbulanceHandler::patient)
        .Field("ambulanceDriver", &AmbulanceHandler::ambulanceDriver)
        .Field("cutSceneCam", &AmbulanceHandler::cutSceneCam)
        .Field("pickingSpot", &AmbulanceHandler::pickingSpot)
        .Field("ambulance", &AmbulanceHandler::ambulance)
        .Field("dummyAmbulance", &AmbulanceHandler::dummyAmbulance);
}
