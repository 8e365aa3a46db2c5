/*
 * Gathers a scene's navigation input and settings, has a NavMeshBuilder make or load the mesh, and
 * hands the result to the current NavModule. Added triangles stay in the surface until
 * ClearTriangles, so each BuildNavMesh call uses them again with a fresh builder.
 */
#include "platform/nav/NavMeshSurface.h"

#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavModule.h"

// Indices count from the start of their own batch and must come in threes: batches are joined into
// one list, so a stray index would shift the corners of every later triangle.
void NavMeshSurface::AddTriangles(const std::vector<Vector3>& positions, const std::vector<int>& indices) {
    int base = static_cast<int>(positions_.size());
    positions_.insert(positions_.end(), positions.begin(), positions.end());
    for (int i : indices) indices_.push_back(base + i);
}

void NavMeshSurface::ClearTriangles() {
    positions_.clear();
    indices_.clear();
}

// Region, edge and detail values keep the defaults of NavMeshBuildSettings.
NavMeshBuildSettings NavMeshSurface::Settings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    return s;
}

// Without a module there is neither a cache file nor a mesh to reuse, and only fromCache and
// buildSeconds outlast the call.
void NavMeshSurface::BuildNavMesh() {
    NavModule* module = NavModule::Current();
    NavMeshBuilder builder;
    if (useColliders) builder.AddSceneColliders(layerMask);
    builder.AddTriangles(positions_, indices_);
    std::string file;
    if (module && !module->cacheFolder().empty()) {
        std::string name = cacheName;
        if (name.empty()) name = Engine::Exists() ? Engine::Get().sceneName() : "";
        if (name.empty()) name = gameObject()->name;
        // Keeps the name a single file name: "Old Town/2" gives navmesh-Old_Town_2.bin. Names that
        // become equal share a file, and the hash stored in it decides whether it fits.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_') ch = '_';
        file = module->cacheFolder() + "/navmesh-" + name + ".bin";
    }
    // Checked again here: code (not only scene data) may set the field.
    std::string shipped = IsAssetName(bakedMesh.name) ? SceneFiles::AssetsRoot() + "/" + bakedMesh.name : "";
    auto data = builder.Build(Settings(), file, module ? module->lastNavMesh() : nullptr, shipped);
    fromCache = builder.lastReport().fromCache;
    buildSeconds = static_cast<float>(builder.lastReport().seconds);
    // A null result is passed on as well.
    if (module) module->SetNavMesh(data);
}

void NavMeshSurface::Register(TypeRegistry& r) {
    r.Type<NavMeshSurface>("NavMeshSurface")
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
