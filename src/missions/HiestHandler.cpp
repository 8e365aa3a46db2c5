/*
 * Plays the heist's opening as one routine: the staged figures and their camera are shown, an
 * officer may be shot, then the real criminals take over and the objective event is raised. The
 * level number is read once, at the start, and decides the exceptions for levels 12 and 13.
 */
#include "missions/HiestHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "session/GameConstants.h"

using MissionSteps::Show;

void HiestHandler::OnEnable() {
    // As with the transports: hiding and showing the level again does not replay the opening.
    if (openingStarted_) return;
    openingStarted_ = true;
    StartRoutine(PoliceStationHandling());
}

void HiestHandler::ShowPickingPosition() { Show(pickingPosition, true); }

void HiestHandler::SetSound(bool check) { MissionSteps::SetOpeningSound(check); }

Routine HiestHandler::PoliceStationHandling() {
    const int level = GameConstants::currentLevel;
    SetSound(true);
    Show(realCriminals, false);
    Show(dummyCriminals, true);
    Show(cutSceneCam, true);
    // A scene shorter than the shot still waits for the next frame.
    co_await Wait(delayTime - 2.5);
    // Only dual levels other than 12 and 13 play the shot. With delayTime at 5 it comes 2.5 s into
    // the scene, which ends at 5 s.
    if (isDualLevel && level != 12 && level != 13)
        if (Animation* officer = OfficerToDie.get()) officer->Play("GotShot");
    co_await Wait(2.5);
    Show(cutSceneCam, false);
    Show(dummyCriminals, false);
    Show(realCriminals, true);
    SetSound(false);
    ShowLevelObjective.Raise();
    if (isDualLevel) {
        // Level 12 leaves its staged officers active when the real ones appear; level 13 has no
        // shot but still swaps them.
        if (level != 12) Show(dummyOfficers, false);
        Show(realOfficers, true);
    }
}

void HiestHandler::Register(TypeRegistry& r) {
    r.Type<HiestHandler>("HiestHandler")
        .Field("cutSceneCam", &HiestHandler::cutSceneCam)
        .Field("dummyCriminals", &HiestHandler::dummyCriminals)
        .Field("realCriminals", &HiestHandler::realCriminals)
        .Field("delayTime", &HiestHandler::delayTime)
        .Field("isDualLevel", &HiestHandler::isDualLevel)
        .Field("dummyOfficers", &HiestHandler::dummyOfficers)
        .Field("realOfficers", &HiestHandler::realOfficers)
        .Field("pickingPosition", &HiestHandler::pickingPosition)
        .Field("OfficerToDie", &HiestHandler::OfficerToDie)
        .Op("ShowPickingPosition", &HiestHandler::ShowPickingPosition)
        .Op("SetSound", &HiestHandler::SetSound)
        .Op("PoliceStationHandling", &HiestHandler::PoliceStationHandling);
}
