/*
 * Reacts to the robot's first entry only: hides both markers, then raises the drop event.
 */
#include "missions/DropPerson.h"

#include "missions/MissionSteps.h"

void DropPerson::OnTriggerEnter(Collider& other) {
    if (!MissionSteps::IsPlayer(other) || once) return;
    once = true;
    MissionSteps::HideSecondChildMesh(gameObject());
    MissionSteps::Show(mapPoint, false);
    OnDropingPosition.Raise();
}
