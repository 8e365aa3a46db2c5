/*
 * Answers the player's first entry by hiding the trigger's mesh and its map marker, then raising
 * the drop event; later entries do nothing.
 */
#include "missions/DropPerson.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

void DropPerson::OnTriggerEnter(Collider& other) {
    if (!MissionSteps::IsPlayer(other) || once) return;
    once = true;
    MissionSteps::HideSecondChildMesh(gameObject());
    MissionSteps::Show(mapPoint, false);
    OnDropingPosition.Raise();
}

void DropPerson::Register(TypeRegistry& r) {
    r.Type<DropPerson>("DropPerson").Field("mapPoint", &DropPerson::mapPoint).State("once", &DropPerson::once);
}
