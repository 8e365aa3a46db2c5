/*
 * Answers the player's first entry into the trigger by swapping this point's markers for the
 * destination, then tells the listeners.
 */
#include "missions/PickUpHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

void PickUpHandler::OnTriggerEnter(Collider& other) {
    if (!MissionSteps::IsPlayer(other) || once) return;
    // Set before the calls below, so that a further entry, even one they cause, is ignored.
    once = true;
    MissionSteps::Show(finalSpot, true);
    MissionSteps::HideSecondChildMesh(gameObject());
    MissionSteps::Show(mapPoint, false);
    OnPickingPosition.Raise();
}

void PickUpHandler::Register(TypeRegistry& r) {
    r.Type<PickUpHandler>("PickUpHandler")
        .Field("finalSpot", &PickUpHandler::finalSpot)
        .Field("mapPoint", &PickUpHandler::mapPoint)
        .State("once", &PickUpHandler::once);
}
