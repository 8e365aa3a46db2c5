/*
 * Adds the navigation types to the one shared TypeRegistry, each through its own Register.
 */
#include "platform/nav/NavRegistration.h"

#include "platform/core/Registry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"

void RegisterNavTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    NavMeshAgent::Register(r);
    NavMeshSurface::Register(r);
}
