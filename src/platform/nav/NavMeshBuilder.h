#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavMeshData.h"

/// Collects walkable geometry (explicit triangles, the scene's static colliders) and bakes it
/// with Recast, or loads the bake from a cache file when geometry and settings are unchanged.
class NavMeshBuilder {
public:
    /// World-space triangles, three indices each; walkable where cross(b - a, c - a) points up.
    void AddTriangles(const std::vector<Vector3>& positions, const std::vector<int>& indices);
    /// Every enabled, solid collider on an active object that no rigid body moves, on a layer of `layerMask`.
    void AddSceneColliders(int layerMask = ~0);
    void Clear();
    size_t triangleCount() const { return indices_.size() / 3; }

    /// Hash of the geometry and the settings: the cache key.
    uint64_t InputHash(const NavMeshBuildSettings& settings) const;
    /// A mesh made straight from walkable convex polygons (3 to 6 corners each, wound clockwise
    /// seen from above, sharing corners where they meet), with no voxel bake: for ground that is
    /// already a clean polygon soup, such as a street grid. Null, with the reason, on bad input.
    static std::shared_ptr<NavMeshData> FromPolygons(const std::vector<Vector3>& vertices,
                                                     const std::vector<std::vector<int>>& polygons,
                                                     const NavMeshBuildSettings& settings, std::string* reason);
    /// Bakes now; null when there is nothing walkable.
    std::shared_ptr<NavMeshData> Bake(const NavMeshBuildSettings& settings) const;
    /// Returns `reuse` if it was baked from the same inputs, else the cache file's mesh if it
    /// is sound and matches, else the shipped file's on the same terms, else bakes and rewrites
    /// the cache file. An empty path means no file.
    std::shared_ptr<NavMeshData> Build(const NavMeshBuildSettings& settings, const std::string& cacheFile,
                                       const std::shared_ptr<NavMeshData>& reuse = nullptr,
                                       const std::string& shippedFile = "");

    /// How the last Build went.
    struct Report {
        bool fromCache = false;
        /// It was the mesh shipped with the assets.
        bool shipped = false;
        bool baked = false;
        /// Why a cache file was not used (missing, damaged, stale...), else empty.
        std::string cacheProblem;
        double seconds = 0;
    };
    const Report& lastReport() const { return report_; }

private:
    std::vector<float> vertices_;
    std::vector<int> indices_;
    Report report_;
};
