#pragma once
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

class PhysicsWorld;

/// The physics subsystem: owns the world that colliders and rigid bodies join. FixedStep runs
/// one step of exactly dt, writes body poses to their transforms, then calls OnTriggerEnter/
/// Stay/Exit and OnCollisionEnter on the behaviours of the objects involved (and of the rigid
/// body's object when the collider sits on a child). Only one exists at a time.
class PhysicsModule : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    /// The module that colliders join, or null.
    static PhysicsModule* Current();

    void FixedStep(float dt);
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Physics, 0, "physics", [this] { FixedStep(static_cast<float>(Time::fixedDeltaTime())); }}};
    }
    /// Empties the world before the scene's objects go.
    void SceneUnloading() override;

    /// Counts for diagnostics and benchmarks.
    int BodyCount() const;
    int ColliderCount() const;
    int AwakeBodyCount() const;

    PhysicsWorld& world() { return *world_; }

private:
    std::unique_ptr<PhysicsWorld> world_;
};
