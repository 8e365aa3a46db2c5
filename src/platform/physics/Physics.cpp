/*
 * Forwards static calls to the current PhysicsWorld, looked up anew on each call, and answers with
 * a default or an empty result when there is none. The casts turn their arguments into Bullet
 * shapes and poses, pack layer mask, trigger choice and ignored body into a QueryFilter, and leave
 * the search to the world. Nothing is stored here, so settings made without a world are dropped.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace {
// Settles UseGlobal against the world's setting here, so that the world sees a plain yes or no.
// Collide and Ignore override that setting.
PhysicsWorld::QueryFilter Filter(PhysicsWorld& w, int layerMask, QueryTriggerInteraction triggers,
                                 const Rigidbody* ignore = nullptr) {
    PhysicsWorld::QueryFilter f;
    f.ignoreOwner = ignore;
    f.layerMask = layerMask;
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
    return f;
}
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return !w || w->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->queriesHitTriggers = hit;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world no pair counts as ignored.
    return w && !w->LayersCollide(layer1, layer2);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, maxDistance, Filter(*w, layerMask, triggers), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, maxDistance, Filter(*w, layerMask, triggers), nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return {};
    return w->RaycastAll(origin, direction, maxDistance, Filter(*w, layerMask, triggers));
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    // The world normalizes the direction, so the segment's length goes in separately. From (0, 0,
    // 0) to (0, 0, 5) the distance is 5; equal ends give a zero direction and no hit.
    return Raycast(start, end - start, hit, Vec3::Distance(start, end), layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction triggers) {
    return Raycast(start, end - start, Vec3::Distance(start, end), layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return false;
    // A radius of zero or less becomes a tiny sphere, so the sweep still has a shape to move.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform from(btQuaternion::getIdentity(), btVector3(origin.x, origin.y, origin.z));
    return w->Sweep(sphere, from, direction, maxDistance, Filter(*w, layerMask, triggers, ignore), hit);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                          const Rigidbody* ignore) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return false;
    Vector3 axis = point2 - point1;
    float length = Vec3::Magnitude(axis);
    // Bullet's capsule lies along y and its height is the distance between the cap centres. Points
    // (0, 0, 0) and (2, 0, 0) give length 2, a turn from up to x and the middle (1, 0, 0).
    // Coinciding points have no axis, so the rotation is the identity and the capsule is in effect
    // a sphere.
    Quaternion q = length > 1e-6f ? Quat::FromToRotation(Vec3::up, axis / length) : Quat::identity;
    Vector3 mid = (point1 + point2) * 0.5f;
    btCapsuleShape capsule(std::max(radius, 1e-4f), length);
    btTransform from(btQuaternion(q.x, q.y, q.z, q.w), btVector3(mid.x, mid.y, mid.z));
    return w->Sweep(capsule, from, direction, maxDistance, Filter(*w, layerMask, triggers, ignore), hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return {};
    return w->OverlapSphere(position, radius, Filter(*w, layerMask, triggers));
}

void Physics::SyncTransforms() {
    // A dt of 0 means that no time passes, so colliders moved since the last step are placed with
    // a reported velocity of zero.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Sync(0);
}
