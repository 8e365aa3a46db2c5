#pragma once
#include <string>
#include <vector>

#include "city/CityMap.h"
#include "platform/core/Object.h"

class CityMesh;
class Renderer;

/// A building of the generated city: its footprint in cells and world metres, and its roof.
struct CityBuilding {
    int row0 = 0, column0 = 0, row1 = 0, column1 = 0;
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float height = 0;
    /// Empty for an ordinary building.
    std::string landmark;
};

/// Builds the city from assets/city/MAP.city when its object first wakes: merged meshes per
/// chunk and material, static colliders, the walkable triangles of the NavMeshSurface on the
/// same object (baked by the navigation module once the scene has loaded, or read from its cache),
/// and the scene points under the child "Points".
class CityBuilder : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The map's name in assets/city/ (without ".city"); empty: nothing is built on waking.
    std::string map = "Downtown";
    /// Cells along the side of a chunk: one renderer per chunk and material, culled as a whole.
    int chunkCells = 31;
    /// Seed of the details (colours, trees, parked cars), so that every load looks the same.
    int seed = 1;
    /// Lamps, trees and parked cars.
    bool props = true;
    /// Metres from the drawing camera beyond which a chunk's street furniture is not drawn (0: always).
    float detailDistance = 220;

    /// Set by the build.
    float buildSeconds = 0;
    int buildingCount = 0;
    int chunkCount = 0;
    int triangleCount = 0;

    void Awake() override;
    /// Shows the street furniture of the chunks near the camera that draws the world.
    void LateUpdate() override;
    /// Builds now (again if built already) from `map`; a bad map is logged and builds nothing.
    void Build();
    /// Builds from a parsed map (tests build small maps this way).
    void BuildFrom(const CityMap& cityMap);

    const CityMap& cityMap() const { return map_; }
    const std::vector<CityBuilding>& buildings() const { return buildings_; }
    /// Top of whatever stands at a world point: a roof, a sidewalk, the road (0).
    float SurfaceHeightAt(float x, float z) const;
    /// World position of a cell's centre on its top surface.
    Vector3 CellTop(int row, int column) const;
    /// The walkable triangles handed to the navigation mesh.
    const std::vector<Vector3>& walkPositions() const { return walkPositions_; }
    const std::vector<int>& walkIndices() const { return walkIndices_; }

private:
    void FindBuildings();
    void BuildGround(std::vector<CityMesh>& ground, std::vector<CityMesh>& solids);
    void BuildBuilding(const CityBuilding& b, CityMesh& m);
    void BuildProps(std::vector<CityMesh>& solids);
    void BuildWalkable();
    void PlacePoints();
    int ChunkOf(int row, int column) const;
    float GroundHeight(CellKind kind) const;

    CityMap map_;
    std::vector<CityBuilding> buildings_;
    std::vector<int> buildingAt_;
    std::vector<Vector3> walkPositions_;
    std::vector<int> walkIndices_;
    int chunksX_ = 1, chunksZ_ = 1;
    Ref<GameObject> generated_;
    std::vector<Ref<Renderer>> details_;
};
