#pragma once
#include "platform/core/Object.h"
#include "platform/nav/NavMeshPath.h"

/// Walks its object over the navigation mesh to a destination, steering around other agents.
/// The NavModule moves it once per frame; a transform moved by code warps it there.
class NavMeshAgent : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Top speed (m/s), turning speed (degrees/s) and acceleration (m/s²).
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    /// The agent counts as arrived this close to its destination.
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    /// Height of the transform's origin above the mesh surface.
    float baseOffset = 0.0f;
    /// 0 none, 1 low ... 4 high quality avoidance of other agents.
    int obstacleAvoidanceType = 4;
    bool updatePosition = true;
    bool updateRotation = true;
    /// Holds the agent where it is (keeping its destination) until cleared.
    bool isStopped = false;

    /// Asks for a path to the point of the mesh nearest `target`; false if the agent is not on
    /// the mesh or nothing walkable is near the target.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }
    /// Forgets the destination; the agent slows to a halt.
    void ResetPath();
    /// Moves the agent to the mesh point nearest `position`; false (and off the mesh) if none is near.
    bool Warp(const Vector3& position);

    /// Along the path to the destination: 0 without a path, infinite while the path is pending.
    float remainingDistance() const;
    bool hasPath() const { return hasDestination_ && !arrived_ && onMesh_; }
    bool pathPending() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    bool isOnNavMesh() const { return onMesh_; }
    /// The agent's position on the mesh, and the corner it heads for.
    Vector3 nextPosition() const;
    Vector3 steeringTarget() const;
    /// A path from the agent to `target`, without following it.
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavModule;
    bool Place(const Vector3& position);
    void Leave();
    void ApplyParams(bool force);
    void AfterUpdate(float dt);
    int crowdIndex_ = -1;
    int index_ = -1;
    bool onMesh_ = false;
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool requested_ = false;
    bool appliedStopped_ = false;
    unsigned int destinationRef_ = 0;
    Vector3 destination_{0, 0, 0};
    Vector3 lastWritten_{0, 0, 0};
    float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
    int appliedAvoidance_ = -1;
    float remaining_ = 0;
};
