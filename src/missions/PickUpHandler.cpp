/*
 * The first player collider to enter sets a latch, then the destination is shown and the markers
 * hidden before listeners hear of the pick-up.
 */
#include "missions/PickUpHandler.h"

#include "missions/MissionSteps.h"

void PickUpHandler::OnTriggerEnter(Collider& other) {
    if (!MissionSteps::IsPlayer(other) || once) return;
    once = true;
    MissionSteps::Show(finalSpot, true);
    MissionSteps::HideSecondChildMesh(gameObject());
    MissionSteps::Show(mapPoint, false);
    OnPickingPosition.Raise();
}
