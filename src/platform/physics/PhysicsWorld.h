#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/QueryTree.h"
#include "platform/physics/Rigidbody.h"

/// One object of the Bullet world: a rigid body with its solid colliders, or a collider on its
/// own (static geometry, geometry moved by code, or any trigger).
struct Actor {
    std::unique_ptr<btRigidBody> object;
    std::unique_ptr<btCompoundShape> compound;
    /// The body this actor simulates, or null for a collider on its own.
    Rigidbody* body = nullptr;
    /// Solid colliders in compound order, or the one collider.
    std::vector<Collider*> parts;
    /// The rigid body the collider belongs to (for a trigger carried by a body), else `body`.
    Rigidbody* owner = nullptr;
    bool trigger = false;
    /// Kinematic or dynamic in Bullet rather than static.
    bool moving = false;
    bool inWorld = false;
    int layer = 0;
    /// Layers of the actor's colliders, for rejecting queries early.
    uint32_t layerBits = 0;
    int index = -1;
    /// Pose of the transform when it was last read or written.
    Vector3 lastPos{0, 0, 0};
    Quaternion lastRot{1, 0, 0, 0};
    /// From the transform's origin to Bullet's origin, along the transform's rotated axes.
    Vector3 offset{0, 0, 0};
    /// Displacement over the last step of geometry moved by its transform.
    Vector3 reportVelocity{0, 0, 0};
    /// Its item in the query tree of static or of moving objects while in the world.
    int queryItem = -1;
    bool queryStatic = false;

    Collider* PartAt(int i) const;
};

/// The Bullet world behind PhysicsModule and the Physics queries.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the current PhysicsModule, or null.
    static PhysicsWorld* Current();

    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* r);
    void Unregister(Rigidbody* r);
    /// Drops every actor and pair; registered components are forgotten.
    void Clear();

    /// Sync, one Bullet step of dt, pose write-back, then contact callbacks.
    void Step(float dt);
    /// Applies changes of transforms and fields to Bullet; dt 0 outside a step.
    void Sync(float dt);

    struct QueryFilter {
        int layerMask = Physics::DefaultRaycastLayers;
        bool hitTriggers = true;
        const Actor* ignore = nullptr;
        const Rigidbody* ignoreOwner = nullptr;
    };
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& f,
                 RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       const QueryFilter& f);
    bool Sweep(const btConvexShape& shape, const btTransform& from, const Vector3& direction, float maxDistance,
               const QueryFilter& f, RaycastHit& hit);
    std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, const QueryFilter& f);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers = true;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const;

    bool IsSleeping(const Rigidbody& r) const;
    void WakeUp(Rigidbody& r);
    void Sleep(Rigidbody& r);

    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    int AwakeBodyCount() const;

private:
    struct PairRecord {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
        bool entered;
        std::vector<ContactPoint> contacts;
        Vector3 impulse{0, 0, 0};
    };
    struct KnownPair {
        Collider* a;
        Collider* b;
        bool trigger;
    };

    /// Builds what changed since the last flush. Inline: every query starts with it, and almost
    /// always there is nothing to do.
    void Flush() {
        if (!dirtyColliders_.empty() || !dirtyBodies_.empty()) FlushDirty();
    }
    /// Flush, then the query trees brought up to date.
    void PrepareQueries() {
        Flush();
        staticTree_.Prepare();
        movingTree_.Prepare();
    }
    void FlushDirty();
    void MarkDirty(Collider* c);
    void MarkDirty(Rigidbody* r);
    Rigidbody* FindOwner(const Collider* c) const;
    void PlaceCollider(Collider* c);
    void BuildStandalone(Collider* c);
    /// A body's Bullet object from its colliders, in steps.
    void RebuildBody(Rigidbody* r);
    std::vector<Collider*> GatherParts(Rigidbody* r);
    void ReleaseParts(Actor* a, const std::vector<Collider*>& keep);
    /// Takes the parts over and returns their centre of mass in the body's frame.
    Vector3 AdoptParts(Actor* a, const Vector3& bodyScale);
    btCollisionShape* BuildBodyShape(Actor* a, const Vector3& bodyScale, const Vector3& com);
    /// The one place a body's mass and inertia are set, from its kinematic flag and its shape.
    void ApplyMass(Actor* a);
    void ApplyContinuousDetection(Actor* a);
    void DetachPart(Actor* a, Collider* c);
    void EnsureShape(Collider* c, const Vector3& scale);
    Actor* NewActor();
    void DestroyActor(Actor* a);
    void AddToWorld(Actor* a);
    void RemoveFromWorld(Actor* a);
    void ApplyMotionType(Actor* a);
    void SyncColliders(float dt);
    /// What the body setters changed, applied in steps before a Bullet step.
    void SyncBodies(float dt);
    bool ApplyMotionChange(Actor* a);
    bool ApplyGravityAndDamping(Actor* a, float dt);
    void ApplyConstraints(Actor* a);
    void ApplySurface(Actor* a);
    bool ApplyPose(Actor* a, float dt);
    void ApplyForces(Actor* a, float dt, bool wake);
    void WriteBack();
    /// Contacts and trigger overlaps after a step, told to both sides.
    struct ContactEvent;
    void Report();
    void GatherContacts();
    std::vector<ContactEvent> QueueContactEvents();
    std::vector<Collision> BuildCollisions(const std::vector<ContactEvent>& events);
    void DeliverContactEvents(const std::vector<ContactEvent>& events, std::vector<Collision>& collisions);
    void RemovePairs(const Collider* c);
    int MaskOf(int layer) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btCollisionShape> emptyShape_;

    std::vector<std::unique_ptr<Actor>> actors_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> dirtyColliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    uint32_t nextId_ = 1;

    Vector3 gravity_{0, -9.81f, 0};
    /// The step the bodies' damping was worked out for.
    float dampingDt_ = 0;
    std::array<uint32_t, 32> collide_;

    physics_detail::QueryTree staticTree_, movingTree_;

    std::vector<PairRecord> pairs_;
    std::unordered_map<uint64_t, size_t> pairIndex_;
    std::unordered_map<uint64_t, KnownPair> known_;
};
