/*
 * A single wait splits the scene: the sound starts before it, and after it the dummy vehicles and
 * the camera give way to the playable objects in one step, before the objective event is raised.
 */
#include "missions/RoofTopFireHandler.h"

#include "missions/MissionSteps.h"
#include "platform/audio/AudioSource.h"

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
    if (auto* s = Sound())
        if (AudioSource* source = s->cutScene3.get()) source->Pause();
    ShowLevelObjective.Raise();
}
