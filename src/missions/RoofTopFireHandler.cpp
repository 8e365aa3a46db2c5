/*
 * Runs a level's opening as one routine: it turns on the third cutscene sound, waits `delay`
 * seconds, then swaps the scene's camera and dummy vehicles for the playable objects.
 * ShowLevelObjective is raised last, so its listeners find the level already set up.
 */
#include "missions/RoofTopFireHandler.h"

#include "missions/MissionSteps.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

using MissionSteps::Show;
using MissionSteps::Sound;

void RoofTopFireHandler::Start() { StartRoutine(BuildingOnFire()); }

Routine RoofTopFireHandler::BuildingOnFire() {
    if (auto* s = Sound()) s->SetCutScene3(true);
    co_await Wait(delay);
    Show(cutSceneCam, false);
    Show(dummyAmbulance, false);
    Show(dummyFireCar, false);
    Show(characters, true);
    Show(realAmbulance, true);
    Show(realFireCar, true);
    Show(pickingPoint, true);
    // The sound object and its source may each be absent; the scene then still finishes and raises
    // the event.
    if (auto* s = Sound())
        if (AudioSource* source = s->cutScene3.get()) source->Pause();
    ShowLevelObjective.Raise();
}

void RoofTopFireHandler::Register(TypeRegistry& r) {
    r.Type<RoofTopFireHandler>("RoofTopFireHandler")
        .Field("pickingPoint", &RoofTopFireHandler::pickingPoint)
        .Field("cutSceneCam", &RoofTopFireHandler::cutSceneCam)
        .Field("dummyAmbulance", &RoofTopFireHandler::dummyAmbulance)
        .Field("dummyFireCar", &RoofTopFireHandler::dummyFireCar)
        .Field("realAmbulance", &RoofTopFireHandler::realAmbulance)
        .Field("realFireCar", &RoofTopFireHandler::realFireCar)
        .Field("characters", &RoofTopFireHandler::characters)
        .Field("delay", &RoofTopFireHandler::delay);
}
