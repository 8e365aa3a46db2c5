#pragma once
#include <vector>

#include "platform/core/Object.h"

class Rigidbody;

/// One point where two colliders touch.
struct ContactPoint {
    Vector3 point{0, 0, 0};
    /// Points from the other collider towards this one.
    Vector3 normal{0, 0, 0};
    /// Negative while the shapes overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter is told about the other side. The pointers are valid during the call.
class Collision {
public:
    /// The collider that was touched.
    Collider* collider = nullptr;
    /// The rigid body that moves it, or null for static geometry.
    Rigidbody* rigidbody = nullptr;
    /// The touched collider's object.
    GameObject* gameObject = nullptr;
    /// The touched rigid body's transform, or the collider's when it has no body.
    Transform* transform = nullptr;
    /// Velocity of the other side relative to this one, as it was when they met.
    Vector3 relativeVelocity{0, 0, 0};
    /// Total impulse the solver applied to separate them during the step, along the normals.
    Vector3 impulse{0, 0, 0};
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};
