// Rays, sweeps and overlaps against the Bullet world, with the layer and trigger filters.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsGlue.h"

using namespace physics_detail;

namespace {
bool LayerIn(int mask, int layer) { return (static_cast<uint32_t>(mask) >> (layer & 31)) & 1u; }

bool Accepts(const PhysicsWorld::QueryFilter& f, const Actor* a) {
    if (!a || a == f.ignore || !(a->layerBits & static_cast<uint32_t>(f.layerMask))) return false;
    if (a->trigger && !f.hitTriggers) return false;
    if (f.ignoreOwner && a->owner == f.ignoreOwner) return false;
    return true;
}

bool AcceptsCollider(const PhysicsWorld::QueryFilter& f, const Collider* c) {
    return c && LayerIn(f.layerMask, c->gameObject()->layer);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::QueryFilter& filter;
    bool all;
    struct Hit {
        float fraction;
        Vector3 normal;
        Collider* collider;
        int triangle;
    };
    /// Every hit when collecting all.
    std::vector<Hit> hits;
    /// The nearest hit otherwise: kept in place, so that a single ray allocates nothing.
    Hit nearest{};
    bool hasNearest = false;

    RayCallback(const PhysicsWorld::QueryFilter& f, bool collectAll) : filter(f), all(collectAll) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(filter, ActorOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    /// Keeps the nearest hit (or, collecting all, the nearest per collider).
    void Record(Collider* c, float fraction, const Vector3& normal, int triangle) {
        if (all) {
            for (auto& h : hits)
                if (h.collider == c) {
                    if (fraction < h.fraction) h = {fraction, normal, c, triangle};
                    return;
                }
            hits.push_back({fraction, normal, c, triangle});
            return;
        }
        if (hasNearest && fraction >= m_closestHitFraction) return;
        nearest = {fraction, normal, c, triangle};
        hasNearest = true;
        m_closestHitFraction = fraction;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Actor* a = ActorOf(r.m_collisionObject);
        int shapeIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ResolvePart(a, shapeIndex);
        if (!AcceptsCollider(filter, c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Record(c, r.m_hitFraction, Glm(n), a->compound ? -1 : shapeIndex);
        m_collisionObject = r.m_collisionObject;
        return all ? btScalar(1) : m_closestHitFraction;
    }
};

/// Entry parameter (0..1) of the segment o + t * d into the box of half extents h round the
/// origin, with the axis of the face it enters through. Starting inside (enter < 0) is not a
/// hit, as for every other shape.
bool SegmentEntersBox(const btVector3& o, const btVector3& d, const btVector3& h, float& enter, int& axis) {
    enter = -BT_LARGE_FLOAT;
    float exit = BT_LARGE_FLOAT;
    axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return axis >= 0 && enter >= 0 && enter <= 1;
}

/// A ray that starts on a round surface or within this of it starts in contact, not a hit, as
/// Bullet's convex ray test had it: lines cast from a body's own surface (the camera's from the
/// robot's head) must not stop at that body.
constexpr float kStartContact = 0.01f;

/// Entry parameter (0..1) of the segment o + t * d into the sphere of radius r round the origin,
/// with the outward normal there. Starting inside or in contact is not a hit.
bool SegmentEntersSphere(const btVector3& o, const btVector3& d, float r, float& enter, btVector3& normal) {
    float a = d.dot(d), b = o.dot(d), c = o.dot(o) - r * r;
    if (o.length2() < (r + kStartContact) * (r + kStartContact) || !(a > 0)) return false;
    float disc = b * b - a * c;
    if (disc < 0) return false;
    float t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    enter = t;
    normal = (o + d * t) / r;
    return true;
}

/// The same for a capsule round the origin: radius r about the segment from -halfHeight to
/// +halfHeight on `axis`. Its surface is met first either on the side or on one of the end
/// spheres, whichever comes first; a start inside or in contact is not a hit.
bool SegmentEntersCapsule(const btVector3& o, const btVector3& d, float r, float halfHeight, int axis, float& enter,
                          btVector3& normal) {
    btVector3 nearest(0, 0, 0);
    nearest[axis] = std::clamp(o[axis], -halfHeight, halfHeight);
    if ((o - nearest).length2() < (r + kStartContact) * (r + kStartContact)) return false;
    bool found = false;
    btVector3 oc = o, dc = d;
    oc[axis] = 0;
    dc[axis] = 0;
    float a = dc.dot(dc), b = oc.dot(dc), c = oc.dot(oc) - r * r;
    if (a > 0) {
        float disc = b * b - a * c;
        if (disc >= 0) {
            float t = (-b - std::sqrt(disc)) / a;
            float along = o[axis] + d[axis] * t;
            if (t >= 0 && t <= 1 && along >= -halfHeight && along <= halfHeight) {
                enter = t;
                normal = (oc + dc * t) / r;
                found = true;
            }
        }
    }
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        float t;
        btVector3 n;
        if (SegmentEntersSphere(o - centre, d, r, t, n) && (!found || t < enter)) {
            enter = t;
            normal = n;
            found = true;
        }
    }
    return found;
}

/// Tests the segment against the objects the query trees hand out. Boxes, most of a city, get
/// an exact slab test; every other shape goes through Bullet's own per-object ray test.
struct RayWalk {
    RayCallback& result;
    btTransform from, to;

    RayWalk(RayCallback& r, const btVector3& a, const btVector3& b) : result(r) {
        from.setIdentity();
        from.setOrigin(a);
        to.setIdentity();
        to.setOrigin(b);
    }
    /// A box that is not turned, kept with its item: the same arithmetic as a box object's.
    void AxisBox(const Actor* a, const btVector3& centre, const btVector3& half) {
        if (!Accepts(result.filter, a)) return;
        btVector3 o = from.getOrigin() - centre;
        btVector3 d = (to.getOrigin() - centre) - o;
        float enter;
        int axis;
        if (!SegmentEntersBox(o, d, half, enter, axis)) return;
        Collider* c = ResolvePart(a, -1);
        if (!AcceptsCollider(result.filter, c)) return;
        Vector3 n{0, 0, 0};
        n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        result.Record(c, enter, n, -1);
    }
    void Object(const Actor* a) {
        if (!Accepts(result.filter, a)) return;
        btCollisionObject* obj = a->object.get();
        const btCollisionShape* shape = obj->getCollisionShape();
        int type = shape->getShapeType();
        if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(from, to, obj, shape, obj->getWorldTransform(), result);
            return;
        }
        // Boxes, spheres and capsules are met exactly: Bullet's general convex ray test iterates
        // towards the surface, slowly and only to a tolerance.
        const btTransform& t = obj->getWorldTransform();
        btVector3 o = t.invXform(from.getOrigin());
        btVector3 d = t.invXform(to.getOrigin()) - o;
        float enter;
        btVector3 n(0, 0, 0);
        if (type == BOX_SHAPE_PROXYTYPE) {
            int axis;
            if (!SegmentEntersBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), enter, axis))
                return;
            n[axis] = d[axis] > 0 ? -1 : 1;
        } else if (type == SPHERE_SHAPE_PROXYTYPE) {
            if (!SegmentEntersSphere(o, d, static_cast<const btSphereShape*>(shape)->getRadius(), enter, n)) return;
        } else {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            if (!SegmentEntersCapsule(o, d, capsule->getRadius(), capsule->getHalfHeight(), capsule->getUpAxis(), enter,
                                      n))
                return;
        }
        Collider* c = ResolvePart(a, -1);
        if (!AcceptsCollider(result.filter, c)) return;
        result.Record(c, enter, Glm(t.getBasis() * n), -1);
    }
};

/// Walks both query trees along the segment, static geometry first: it holds most hits, and
/// every hit shortens the walk through the moving objects.
void WalkTrees(const QueryTree& fixed, const QueryTree& moving, const btVector3& from, const btVector3& to,
               RayWalk& walk, const RayCallback& result) {
    btVector3 d = to - from;
    btVector3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = std::fabs(d[i]) < 1e-20f ? BT_LARGE_FLOAT : 1.0f / d[i];
    auto limit = [&] { return result.all || !result.hasNearest ? 1.0f : result.m_closestHitFraction; };
    fixed.Walk(from, inv, limit, [&](uint32_t i) {
        const QueryTree::Item& it = fixed.item(i);
        if (it.axisBox)
            walk.AxisBox(it.actor, it.centre, it.half);
        else
            walk.Object(it.actor);
    });
    moving.Walk(from, inv, limit, [&](uint32_t i) { walk.Object(moving.item(i).actor); });
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::QueryFilter& filter;
    Collider* collider = nullptr;
    Vector3 normal{0, 0, 0}, point{0, 0, 0};

    explicit SweepCallback(const PhysicsWorld::QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(filter, ActorOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A shape that already overlaps at the start is not something the sweep runs into.
        if (r.m_hitFraction <= 1e-6f || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const Actor* a = ActorOf(r.m_hitCollisionObject);
        Collider* c = ResolvePart(a, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!AcceptsCollider(filter, c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        collider = c;
        normal = Glm(n);
        point = Glm(r.m_hitPointLocal);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;

    OverlapCallback(const PhysicsWorld::QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(filter, ActorOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const Actor* a = ActorOf(firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject());
        Collider* c = ResolvePart(a, firstIsProbe ? index1 : index0);
        if (AcceptsCollider(filter, c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

void FillHit(RaycastHit& hit, Collider* c, const Vector3& point, const Vector3& normal, float distance, int triangle) {
    hit.point = point;
    hit.normal = Vec3::Normalized(normal);
    hit.distance = distance;
    hit.triangleIndex = triangle;
    hit.collider = c;
    hit.rigidbody = c ? c->attachedRigidbody() : nullptr;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& f,
                           RaycastHit* hit) {
    PrepareQueries();
    Vector3 dir = Vec3::Normalized(direction);
    if (dir == Vec3::zero || !(maxDistance > 0)) return false;
    float len = std::min(maxDistance, Physics::MaxQueryDistance);
    RayCallback cb(f, false);
    RayWalk walk(cb, Bt(origin), Bt(origin + dir * len));
    WalkTrees(staticTree_, movingTree_, Bt(origin), Bt(origin + dir * len), walk, cb);
    if (!cb.hasNearest) return false;
    if (hit) {
        const auto& h = cb.nearest;
        float d = h.fraction * len;
        FillHit(*hit, h.collider, origin + dir * d, h.normal, d, h.triangle);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 const QueryFilter& f) {
    PrepareQueries();
    std::vector<RaycastHit> out;
    Vector3 dir = Vec3::Normalized(direction);
    if (dir == Vec3::zero || !(maxDistance > 0)) return out;
    float len = std::min(maxDistance, Physics::MaxQueryDistance);
    RayCallback cb(f, true);
    RayWalk walk(cb, Bt(origin), Bt(origin + dir * len));
    WalkTrees(staticTree_, movingTree_, Bt(origin), Bt(origin + dir * len), walk, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
    out.resize(cb.hits.size());
    for (size_t i = 0; i < cb.hits.size(); ++i) {
        float d = cb.hits[i].fraction * len;
        FillHit(out[i], cb.hits[i].collider, origin + dir * d, cb.hits[i].normal, d, cb.hits[i].triangle);
    }
    return out;
}

bool PhysicsWorld::Sweep(const btConvexShape& shape, const btTransform& from, const Vector3& direction,
                         float maxDistance, const QueryFilter& f, RaycastHit& hit) {
    Flush();
    Vector3 dir = Vec3::Normalized(direction);
    if (dir == Vec3::zero || !(maxDistance > 0)) return false;
    float len = std::min(maxDistance, Physics::MaxQueryDistance);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + Bt(dir * len));
    SweepCallback cb(f);
    world_->convexSweepTest(&shape, from, to, cb);
    if (!cb.collider) return false;
    FillHit(hit, cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * len, -1);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& position, float radius, const QueryFilter& f) {
    Flush();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
    OverlapCallback cb(f, &probe);
    world_->contactTest(&probe, cb);
    return cb.found;
}
