/*
 * Plays a timed scene as one coroutine: the pedestrian sets off, is stopped at the hit, and after
 * a pause the objects of the live level take over. Start looks up the follower and the animator
 * before it launches the coroutine, which moves the pedestrian only through those two references.
 * With the default delays the hit comes 3 seconds in and the hand-over at 9.
 */
#include "missions/PersonHitHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

using MissionSteps::Show;
using MissionSteps::Sound;

void PersonHitHandler::Awake() { Show(trafficCar, false); }

void PersonHitHandler::Start() {
    // Either component may be missing: the routine tests both, so the scene keeps its timing
    // without the walk or the stumble.
    if (GameObject* person = walkingPerson.get()) {
        walkingPersonMovement = person->GetComponent<PathFollower>();
        walk = person->GetComponent<Animator>();
    }
    StartRoutine(PersonHit());
}

Routine PersonHitHandler::PersonHit() {
    if (auto* s = Sound()) s->SetCutScene4(true);
    co_await Wait(walkingDelay);
    if (walkingPersonMovement) walkingPersonMovement->StartFollowing();
    co_await Wait(hitDelay);
    if (walkingPersonMovement) walkingPersonMovement->Stop();
    if (auto* s = Sound()) s->PlayOuchSound();
    if (walk) walk->SetBool("Stumble", true);
    for (auto& wheel : wheelAnims)
        if (Animation* a = wheel.get()) a->Stop();
    if (hittingCar) hittingCar->Pause(0);
    co_await Wait(6);
    // No wait separates the steps from here on, so the lying person replaces the walking one
    // within a single resume of the routine.
    Show(cutSceneCam, false);
    Show(pickingSpot, true);
    Show(realInjuredPerson, true);
    Show(walkingPerson, false);
    if (auto* s = Sound()) s->SetCutScene4(false);
    ShowLevelObjective.Raise();
    Show(trafficCar, true);
}

void PersonHitHandler::Register(TypeRegistry& r) {
    r.Type<PersonHitHandler>("PersonHitHandler")
        .Field("walkingPerson", &PersonHitHandler::walkingPerson)
        .Field("pickingSpot", &PersonHitHandler::pickingSpot)
        .Field("cutSceneCam", &PersonHitHandler::cutSceneCam)
        .Field("wheelAnims", &PersonHitHandler::wheelAnims)
        .Field("hitDelay", &PersonHitHandler::hitDelay)
        .Field("walkingDelay", &PersonHitHandler::walkingDelay)
        .State("walk", &PersonHitHandler::walk)
        .State("walkingPersonMovement", &PersonHitHandler::walkingPersonMovement)
        .Field("realInjuredPerson", &PersonHitHandler::realInjuredPerson)
        .Field("trafficCar", &PersonHitHandler::trafficCar)
        .Field("hittingCar", &PersonHitHandler::hittingCar);
}
