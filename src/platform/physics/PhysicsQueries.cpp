// Rays, sweeps and overlaps against the Bullet world, with the layer and trigger filters.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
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

/// Walks the broadphase along a ray. Boxes, most of a city, get an exact slab test; every
/// other shape goes through Bullet's own per-object ray test.
struct RayWalk : btBroadphaseRayCallback {
    RayCallback& result;
    btTransform from, to;

    RayWalk(RayCallback& r, const btVector3& a, const btVector3& b) : result(r) {
        from.setIdentity();
        from.setOrigin(a);
        to.setIdentity();
        to.setOrigin(b);
        btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = dir.dot(b - a);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(obj->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(from, to, obj, shape, obj->getWorldTransform(), result);
            return true;
        }
        const btTransform& t = obj->getWorldTransform();
        btVector3 o = t.invXform(from.getOrigin());
        btVector3 d = t.invXform(to.getOrigin()) - o;
        btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        float enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-12f) {
                if (o[i] < -h[i] || o[i] > h[i]) return true;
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
            if (enter > exit) return true;
        }
        // Starting inside (enter < 0) is not a hit, as for every other shape.
        if (axis < 0 || enter < 0 || enter > 1) return true;
        Collider* c = ResolvePart(ActorOf(obj), -1);
        if (!AcceptsCollider(result.filter, c)) return true;
        btVector3 n(0, 0, 0);
        n[axis] = d[axis] > 0 ? -1 : 1;
        result.Record(c, enter, Glm(t.getBasis() * n), -1);
        return true;
    }
};

/// Entry parameter (0..1 along the segment) of a ray into a box, or a value above `limit` if
/// it misses the box or enters it beyond `limit`.
inline float EnterBox(const btVector3& o, const btVector3& inv, const btVector3& lo, const btVector3& hi, float limit) {
    float t0 = 0, t1 = limit;
    for (int i = 0; i < 3; ++i) {
        float a = (lo[i] - o[i]) * inv[i], b = (hi[i] - o[i]) * inv[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return BT_LARGE_FLOAT;
    }
    return t0;
}

/// Visits the leaves of both broadphase trees near to far, skipping every subtree that starts
/// beyond the nearest hit found so far (Bullet's own walk cannot shorten the ray as it goes).
void WalkTrees(btDbvtBroadphase& bp, const btVector3& from, const btVector3& to, RayWalk& walk,
               const RayCallback& result) {
    btVector3 d = to - from;
    btVector3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = std::fabs(d[i]) < 1e-20f ? BT_LARGE_FLOAT : 1.0f / d[i];
    auto limit = [&] { return result.all || !result.hasNearest ? 1.0f : result.m_closestHitFraction; };
    struct Entry {
        const btDbvtNode* node;
        float t;
    };
    Entry stack[128];
    for (btDbvt& tree : bp.m_sets) {
        if (!tree.m_root) continue;
        int n = 0;
        float t = EnterBox(from, inv, tree.m_root->volume.Mins(), tree.m_root->volume.Maxs(), limit());
        if (t <= 1.0f) stack[n++] = {tree.m_root, t};
        while (n > 0) {
            Entry e = stack[--n];
            if (e.t > limit()) continue;
            if (e.node->isleaf()) {
                walk.process(static_cast<const btBroadphaseProxy*>(e.node->data));
                continue;
            }
            const btDbvtNode* a = e.node->childs[0];
            const btDbvtNode* b = e.node->childs[1];
            float ta = EnterBox(from, inv, a->volume.Mins(), a->volume.Maxs(), limit());
            float tb = EnterBox(from, inv, b->volume.Mins(), b->volume.Maxs(), limit());
            if (ta > tb) {
                std::swap(a, b);
                std::swap(ta, tb);
            }
            // Nearer child on top, so it is opened first.
            if (tb <= 1.0f && n < 128) stack[n++] = {b, tb};
            if (ta <= 1.0f && n < 128) stack[n++] = {a, ta};
        }
    }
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
    Flush();
    Vector3 dir = Vec3::Normalized(direction);
    if (dir == Vec3::zero || !(maxDistance > 0)) return false;
    float len = std::min(maxDistance, Physics::MaxQueryDistance);
    RayCallback cb(f, false);
    RayWalk walk(cb, Bt(origin), Bt(origin + dir * len));
    WalkTrees(*static_cast<btDbvtBroadphase*>(broadphase_.get()), Bt(origin), Bt(origin + dir * len), walk, cb);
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
    Flush();
    std::vector<RaycastHit> out;
    Vector3 dir = Vec3::Normalized(direction);
    if (dir == Vec3::zero || !(maxDistance > 0)) return out;
    float len = std::min(maxDistance, Physics::MaxQueryDistance);
    RayCallback cb(f, true);
    RayWalk walk(cb, Bt(origin), Bt(origin + dir * len));
    WalkTrees(*static_cast<btDbvtBroadphase*>(broadphase_.get()), Bt(origin), Bt(origin + dir * len), walk, cb);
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
