/*
 * Hands the shared TypeRegistry to each path type, which describes its own fields.
 */
#include "platform/path/PathRegistration.h"

#include "platform/core/Registry.h"
#include "platform/path/PathFollower.h"
#include "platform/path/WaypointPath.h"

void RegisterPathTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    WaypointPath::Register(r);
    PathFollower::Register(r);
}
