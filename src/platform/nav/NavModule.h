#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class NavMeshAgent;
class NavMeshData;
class dtCrowd;

/// The navigation subsystem: holds the current navigation mesh and moves every NavMeshAgent
/// with a Detour crowd (paths, steering, avoidance between agents) once per frame in
/// the Navigation phase, by the frame's scaled time. SceneLoaded bakes (or loads) the mesh of each
/// NavMeshSurface marked to build on load. Only one exists at a time.
class NavModule : public EngineModule {
public:
    NavModule();
    ~NavModule() override;
    NavModule(const NavModule&) = delete;
    NavModule& operator=(const NavModule&) = delete;

    static NavModule* Current();

    /// Where baked meshes are cached (for example the data folder's cache/); empty: no cache.
    void SetCacheFolder(const std::string& folder) { cacheFolder_ = folder; }
    const std::string& cacheFolder() const { return cacheFolder_; }

    /// Makes a mesh current; every agent is placed on it again.
    void SetNavMesh(std::shared_ptr<NavMeshData> data);
    const std::shared_ptr<NavMeshData>& navMesh() const { return mesh_; }
    /// The last mesh made current, kept across scene loads so that a reload reuses it.
    const std::shared_ptr<NavMeshData>& lastNavMesh() const { return last_; }

    void Animate();
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Navigation, 0, "agents", [this] { Animate(); }}};
    }
    void SceneLoaded() override;
    void SceneUnloading() override;

    int AgentCount() const { return static_cast<int>(agents_.size()); }

    /// Engine-internal: agents join in OnEnable and leave in OnDisable.
    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);
    dtCrowd* crowd() const { return crowd_; }
    /// Moves the crowd by dt and writes the agents' poses.
    void Update(float dt);

private:
    void RebuildCrowd();
    std::string cacheFolder_;
    std::shared_ptr<NavMeshData> mesh_, last_;
    dtCrowd* crowd_ = nullptr;
    int crowdCapacity_ = 0;
    float crowdRadius_ = 0;
    std::vector<NavMeshAgent*> agents_;
};
