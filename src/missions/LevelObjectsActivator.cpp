/*
 * Ties the listed objects to this one's enabled state, skipping empty entries.
 */
#include "missions/LevelObjectsActivator.h"

void LevelObjectsActivator::OnEnable() {
    for (auto& o : objects)
        if (o) o->SetActive(true);
}

void LevelObjectsActivator::OnDisable() {
    // Objects may already be destroyed when this one is disabled, hence the extra IsAlive test.
    for (auto& o : objects)
        if (o && o->IsAlive()) o->SetActive(false);
}
