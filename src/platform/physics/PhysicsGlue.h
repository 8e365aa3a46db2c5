#pragma once
// Conversions and pose arithmetic shared by the parts of the physics world (bookkeeping, bodies,
// queries, contacts). Internal to platform/physics.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"

namespace physics_detail {
inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Points within this distance count as touching, as a contact offset does elsewhere.
constexpr float kContactOffset = 0.01f;

/// The world pose of a transform from its local fields alone: one walk up the parents, and
/// always the same arithmetic, so that an unchanged transform compares exactly equal.
inline void WorldPose(const Transform* t, Vector3& pos, Quaternion& rot, Vector3& scale) {
    pos = t->localPosition;
    rot = t->localRotation;
    scale = t->localScale;
    for (const Transform* p = t->parent(); p; p = p->parent()) {
        pos = p->localPosition + p->localRotation * (p->localScale * pos);
        rot = p->localRotation * rot;
        scale = p->localScale * scale;
    }
}

/// Pose of `t` in the frame of its ancestor `top` (position in the ancestor's unscaled units).
inline void RelativePose(const Transform* t, const Transform* top, Vector3& pos, Quaternion& rot, Vector3& scale) {
    pos = Vec3::zero;
    rot = Quat::identity;
    scale = Vec3::one;
    for (const Transform* p = t; p && p != top; p = p->parent()) {
        pos = p->localPosition + p->localRotation * (p->localScale * pos);
        rot = p->localRotation * rot;
        scale = p->localScale * scale;
    }
}

inline void WriteTransform(Transform* t, const Vector3& pos, const Quaternion& rot) {
    if (!t->parent()) {
        t->localPosition = pos;
        t->localRotation = rot;
    } else {
        t->SetPosition(pos);
        t->SetRotation(rot);
    }
}

inline btTransform MakeTransform(const Vector3& pos, const Quaternion& rot) {
    return btTransform(Bt(glm::normalize(rot)), Bt(pos));
}

inline Actor* ActorOf(const btCollisionObject* o) { return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr; }

/// Which collider of an actor a Bullet child index names: compound children by index, anything
/// else is the actor's one collider.
inline Collider* ResolvePart(const Actor* a, int index) {
    if (!a) return nullptr;
    if (a->compound) return a->PartAt(index);
    return a->parts.empty() ? nullptr : a->parts.front();
}
}  // namespace physics_detail
