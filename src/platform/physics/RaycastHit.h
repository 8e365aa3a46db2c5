#pragma once
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

/// What a ray or sweep struck.
struct RaycastHit {
    /// World-space point of impact and the surface normal there.
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    /// From the ray's origin to the point (for sweeps: how far the shape travelled).
    float distance = 0.0f;
    /// The triangle of a mesh collider that was struck, else -1.
    int triangleIndex = -1;
    Ref<Collider> collider;
    /// The rigid body that moves the struck collider, if any.
    Ref<Rigidbody> rigidbody;

    /// The struck rigid body's transform, or the collider's when it has no body.
    Transform* transform() const;
    /// The object that holds the struck collider.
    GameObject* gameObject() const;
};

inline Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody.get()) return rb->transform();
    if (Collider* c = collider.get()) return c->transform();
    return nullptr;
}

inline GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}

/// Hits are state that scenarios read: point, normal, distance and the struck object's path.
template <>
struct FieldTraits<RaycastHit> {
    static void Read(const Value&, RaycastHit&, LoadContext&) { throw FieldError("a ray hit cannot be set"); }
    static Value Write(const RaycastHit& h) {
        GameObject* go = h.gameObject();
        return Value::Map({{"point", FieldTraits<Vector3>::Write(h.point)},
                           {"normal", FieldTraits<Vector3>::Write(h.normal)},
                           {"distance", Value(h.distance)},
                           {"collider", go ? Value(go->Path()) : Value()}});
    }
};
