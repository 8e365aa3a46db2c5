#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

class Rigidbody;
class btCollisionShape;

/// Base of the shapes that take part in collisions, triggers and ray casts. A collider without a
/// rigid body on its object or a parent is static; one that is moved anyway (by a tween, by code)
/// is handled as kinematic from then on. Colliders attach to the physics world in OnEnable and
/// leave it in OnDisable.
class Collider : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Collider();
    ~Collider() override;

    /// Overlaps are reported through OnTriggerEnter/Stay/Exit instead of stopping bodies.
    bool isTrigger = false;
    /// Surface friction and restitution; each pair multiplies the two sides' values.
    float friction = 0.6f;
    float bounciness = 0.0f;

    /// The rigid body that moves this collider (on its object or the nearest parent), or null.
    Rigidbody* attachedRigidbody() const;
    /// Appends the collider's surface as world-space triangles whose cross(b - a, c - a) points
    /// outwards, for navigation baking.
    virtual void AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    /// The parameters that define the shape; a change rebuilds it at the next physics step.
    using ShapeKey = std::array<float, 8>;

protected:
    /// A Bullet shape for the given world-space scale, around the collider's centre.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    /// Offset of the shape from the object's origin, in the object's local units.
    virtual Vector3 LocalCenter() const { return Vec3::zero; }
    virtual ShapeKey Key() const = 0;
    /// Volume at that scale, for spreading a rigid body's mass over its colliders.
    virtual float Volume(const Vector3& scale) const = 0;

private:
    friend class PhysicsWorld;
    struct Actor* actor_ = nullptr;
    int part_ = 0;
    Rigidbody* owner_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    uint32_t id_ = 0;
    int index_ = -1;
    bool dirty_ = false;
    Transform* seenParent_ = nullptr;
    bool seenTrigger_ = false;
    Vector3 seenScale_{1, 1, 1};
    ShapeKey seenKey_{};
    Vector3 relPos_{0, 0, 0};
    Quaternion relRot_{1, 0, 0, 0};
};
