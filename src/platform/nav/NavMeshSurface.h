#pragma once
#include <string>
#include <vector>

#include "platform/core/AssetName.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshBuildSettings.h"

/// Describes the scene's navigation mesh: the agent it is baked for, which static colliders
/// it is baked from, and extra triangles (a city builder's streets). The NavModule builds it
/// when the scene has loaded; code that generates geometry later calls BuildNavMesh.
class NavMeshSurface : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    int tileSize = 128;
    /// Layers whose static colliders are walkable geometry.
    int layerMask = -1;
    bool useColliders = true;
    bool buildOnLoad = true;
    /// Name of the cache file (navmesh-NAME.bin); empty: the scene's name.
    std::string cacheName;
    /// A mesh baked ahead and shipped with the assets (a path under the assets folder), used
    /// when it was baked from the same inputs and settings; empty: none.
    AssetFileName bakedMesh;

    /// Set by the last build: whether it came from the cache, and how long it took.
    bool fromCache = false;
    float buildSeconds = 0.0f;

    void AddTriangles(const std::vector<Vector3>& positions, const std::vector<int>& indices);
    void ClearTriangles();
    /// Bakes (or loads from the cache) and makes the mesh current.
    void BuildNavMesh();
    NavMeshBuildSettings Settings() const;

private:
    std::vector<Vector3> positions_;
    std::vector<int> indices_;
};
