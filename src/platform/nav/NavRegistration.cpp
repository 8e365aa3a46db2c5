/*
 * Enters the two navigation components in the type registry, tying text names to C++ members.
 * Settings go in as fields, values that change while running as state, and methods as operations
 * that can be called by name. The compiler checks the member pointers but not the strings, so
 * renaming a member leaves its registered name as it was, and whatever refers to the old name
 * keeps matching.
 */
#include "platform/nav/NavRegistration.h"

#include "platform/core/Registry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"

void RegisterNavTypes() {
    auto& reg = TypeRegistry::Get();
    // Of the agent's values entered here, isStopped is the one kept as state, since Stop and
    // Resume are offered as operations beside it.
    reg.Type<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .State("isStopped", &NavMeshAgent::isStopped)
        .Op("Stop", &NavMeshAgent::Stop)
        .Op("Resume", &NavMeshAgent::Resume)
        .Op("ResetPath", &NavMeshAgent::ResetPath);
    // BuildNavMesh overwrites fromCache and buildSeconds on every run, so they are state and not
    // settings.
    reg.Type<NavMeshSurface>("NavMeshSurface")
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentClimb", &NavMeshSurface::agentClimb)
        .Field("agentSlope", &NavMeshSurface::agentSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("tileSize", &NavMeshSurface::tileSize)
        .Field("layerMask", &NavMeshSurface::layerMask)
        .Field("useColliders", &NavMeshSurface::useColliders)
        .Field("buildOnLoad", &NavMeshSurface::buildOnLoad)
        .Field("cacheName", &NavMeshSurface::cacheName)
        .State("fromCache", &NavMeshSurface::fromCache)
        .State("buildSeconds", &NavMeshSurface::buildSeconds)
        .Op("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
        .Field("bakedMesh", &NavMeshSurface::bakedMesh);
}
