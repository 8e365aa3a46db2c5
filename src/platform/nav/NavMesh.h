#pragma once
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshPath.h"

/// Queries on the current navigation mesh (the NavModule's). Without one they find nothing.
class NavMesh {
public:
    static constexpr int AllAreas = -1;

    /// The nearest point of the mesh within maxDistance of sourcePosition.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask = AllAreas);
    /// A path between two points near the mesh (within 2 m across and 4 m up or down); true
    /// for a complete or partial path.
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                              NavMeshPath& path);
    /// Walks the mesh surface in a straight line; true (and the hit) when an edge stops it.
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                        int areaMask = AllAreas);
};
