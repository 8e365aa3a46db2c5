/*
 * Switches a list of objects on and off together with its own object; on disable, entries that are
 * no longer alive are skipped.
 */
#include "missions/LevelObjectsActivator.h"
#include "platform/core/Registry.h"

void LevelObjectsActivator::OnEnable() {
    for (auto& o : objects)
        if (o) o->SetActive(true);
}

void LevelObjectsActivator::OnDisable() {
    for (auto& o : objects)
        if (o && o->IsAlive()) o->SetActive(false);
}

void LevelObjectsActivator::Register(TypeRegistry& r) {
    r.Type<LevelObjectsActivator>("LevelObjectsActivator").Field("objects", &LevelObjectsActivator::objects);
}
