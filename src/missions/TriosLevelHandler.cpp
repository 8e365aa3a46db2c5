/*
 * Drives the level through two routines. PoliceStationHandling starts on the first enable, plays
 * the dummy actors through the opening and then brings in the first pick-up point and its
 * civilian. ShowCriminals starts FadeInOutHandler, which raises its two events while the image is
 * dark, and ShowPickingPosition later reveals the second pick-up point.
 */
#include "missions/TriosLevelHandler.h"

#include "missions/MissionSteps.h"
#include "missions/ScreenFade.h"
#include "platform/anim/Animation.h"
#include "platform/core/Registry.h"
#include "platform/path/PathFollower.h"

using MissionSteps::Show;

namespace {
// Gives null when the parent is unset or has too few children: with two children, index 2 is
// already out of range. Callers must cope with null, as Play does.
GameObject* Child(const Ref<GameObject>& parent, int index) {
    GameObject* p = parent.get();
    if (!p || p->transform()->childCount() <= index) return nullptr;
    return p->transform()->GetChild(index)->gameObject();
}

void Play(GameObject* obj, const char* clip) {
    if (auto* anim = obj ? obj->GetComponent<Animation>() : nullptr) anim->Play(clip);
}
}

void TriosLevelHandler::OnEnable() {
    // The opening belongs to the scene load: hiding and showing the level again does not replay it.
    if (openingStarted_) return;
    openingStarted_ = true;
    StartRoutine(PoliceStationHandling());
}

void TriosLevelHandler::SetSound(bool check) { MissionSteps::SetOpeningSound(check); }

Routine TriosLevelHandler::PoliceStationHandling() {
    SetSound(true);
    Show(realCriminals, false);
    Show(dummyCriminals, true);
    Show(cutSceneCam, true);
    // The three waits add up to `delayTime`: with 5, the shot comes at 2.5 s, the run at 3.5 s and
    // the end at 5 s. A value below 2.5 would make this first wait negative.
    co_await Wait(delayTime - 2.5);
    Play(Child(dummyCivilians, 0), "GotShot");
    co_await Wait(1);
    for (int i = 0; i < 2; ++i) {
        GameObject* runner = Child(dummyCriminals, i);
        // A missing runner is skipped on its own, so the other one still runs.
        if (!runner) continue;
        if (auto* follower = runner->GetComponent<PathFollower>()) follower->StartFollowing();
        Play(runner, "run");
    }
    co_await Wait(1.5);
    // The dummies leave and the playable objects appear with no wait in between, and the event
    // follows last, so the level is ready when listeners react.
    Show(cutSceneCam, false);
    Show(dummyCriminals, false);
    Show(dummyCivilians, false);
    Show(pickingPosition1, true);
    Show(realCivilian, true);
    SetSound(false);
    ShowLevelObjective.Raise();
}

void TriosLevelHandler::ShowCriminals() {
    // A second drop restarts the fade rather than running two fades over one image.
    StopRoutine(fade_);
    fade_ = StartRoutine(FadeInOutHandler());
    // Shown while the fade is still running, not at full black: nothing here waits for the routine
    // started above.
    Show(realCivilian2, true);
    Show(realCriminals, true);
}

void TriosLevelHandler::ShowPickingPosition() { Show(pickingPosition2, true); }

Routine TriosLevelHandler::FadeInOutHandler() {
    co_await ScreenFade::ToBlack(blackImage, &temp, fadeAmount, fadeDelay);
    // Both events fall between the end of ToBlack and the one-second wait before FromBlack, so
    // changes that listeners make at once are hidden by the image.
    OnExitPickingPosition.Raise();
    // The point is read for its pose alone and may still be hidden at this time. If it is unset,
    // this event is left out but the fade still returns from black.
    if (GameObject* pose = pickingPosition2.get()) SetPickUpPosition.Raise(pose->transform());
    co_await Wait(1);
    co_await ScreenFade::FromBlack(blackImage, &temp, fadeAmount, fadeDelay);
}

void TriosLevelHandler::Register(TypeRegistry& r) {
    using T = TriosLevelHandler;
    r.Type<T>("TriosLevelHandler")
        .Field("cutSceneCam", &T::cutSceneCam)
        .Field("dummyCriminals", &T::dummyCriminals)
        .Field("dummyCivilians", &T::dummyCivilians)
        .Field("pickingPosition1", &T::pickingPosition1)
        .Field("realCivilian", &T::realCivilian)
        .Field("realCriminals", &T::realCriminals)
        .Field("pickingPosition2", &T::pickingPosition2)
        .Field("realCivilian2", &T::realCivilian2)
        .Field("delayTime", &T::delayTime)
        .Field("fadeAmount", &T::fadeAmount)
        .Field("fadeDelay", &T::fadeDelay)
        .Field("blackImage", &T::blackImage)
        .Field("temp", &T::temp)
        .Op("ShowCriminals", &T::ShowCriminals)
        .Op("ShowPickingPosition", &T::ShowPickingPosition)
        .Op("SetSound", &T::SetSound)
        .Op("PoliceStationHandling", &T::PoliceStationHandling)
        .Op("FadeInOutHandler", &T::FadeInOutHandler);
}
