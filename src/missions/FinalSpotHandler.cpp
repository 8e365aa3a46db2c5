/*
 * Ends a rescue in two steps: the player's arrival disables the robot's controller and hides the
 * map marker at once, and a routine raises the completion event 2 s later.
 */
#include "missions/FinalSpotHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "robot/HeroCtrl.h"

void FinalSpotHandler::OnTriggerEnter(Collider& other) {
    if (!MissionSteps::IsPlayer(other) || once) return;
    // Set before the wait, so that another of the robot's colliders entering in the meantime
    // cannot start a second completion.
    once = true;
    // The robot's colliders may sit below the object that carries the controller.
    HeroCtrl* robot = other.gameObject()->GetComponent<HeroCtrl>();
    if (!robot) robot = other.gameObject()->GetComponentInParent<HeroCtrl>();
    if (robot) robot->SetEnabled(false);
    MissionSteps::Show(mapPoint, false);
    StartRoutine(CompleteLevel());
}

Routine FinalSpotHandler::CompleteLevel() {
    co_await Wait(2);
    LevelCompleteHandler.Raise();
    MissionSteps::HideSecondChildMesh(gameObject());
}

void FinalSpotHandler::Register(TypeRegistry& r) {
    r.Type<FinalSpotHandler>("FinalSpotHandler")
        .Field("mapPoint", &FinalSpotHandler::mapPoint)
        .State("once", &FinalSpotHandler::once);
}
