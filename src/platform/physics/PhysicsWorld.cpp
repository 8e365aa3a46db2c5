/*
 * Keeps a Bullet world in step with the scene's colliders and rigid bodies and answers queries on
 * it. Register queues work; Flush turns the queues into Actors, each pairing one Bullet body with
 * the colliders it carries. Step has a set order: Sync pushes transforms and pending forces in,
 * Bullet simulates, WriteBack copies poses out, and Report compares the touching pairs with known_
 * to call the behaviours. Queries flush first, then filter by actor and by collider. Actors hold
 * raw pointers to components, so a component must be unregistered before it is destroyed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsModule.h"

namespace {
inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// The quaternion constructor used here takes w first, while Bullet's takes it last.
inline Quaternion Glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Points within this distance count as touching, as a contact offset does elsewhere.
constexpr float kContactOffset = 0.01f;

/// The world pose of a transform from its local fields alone: one walk up the parents, and
/// always the same arithmetic, so that an unchanged transform compares exactly equal.
void WorldPose(const Transform* t, Vector3& pos, Quaternion& rot, Vector3& scale) {
    pos = t->localPosition;
    rot = t->localRotation;
    scale = t->localScale;
    for (const Transform* p = t->parent(); p; p = p->parent()) {
        // Scale, then rotate, then move: a child at x = 3 under an unrotated parent at x = 10 with
        // scale 2 lands at 10 + 2 * 3 = 16. Scales multiply per axis, so an uneven scale above a
        // rotation gives no shear.
        pos = p->localPosition + p->localRotation * (p->localScale * pos);
        rot = p->localRotation * rot;
        scale = p->localScale * scale;
    }
}

/// Pose of `t` in the frame of its ancestor `top` (position in the ancestor's unscaled units).
void RelativePose(const Transform* t, const Transform* top, Vector3& pos, Quaternion& rot, Vector3& scale) {
    pos = Vec3::zero;
    rot = Quat::identity;
    scale = Vec3::one;
    // The walk stops before `top`, so the ancestor's own pose and scale are left out, and t == top
    // gives the identity. Callers multiply by the body's world scale themselves.
    for (const Transform* p = t; p && p != top; p = p->parent()) {
        pos = p->localPosition + p->localRotation * (p->localScale * pos);
        rot = p->localRotation * rot;
        scale = p->localScale * scale;
    }
}

void WriteTransform(Transform* t, const Vector3& pos, const Quaternion& rot) {
    if (!t->parent()) {
        t->localPosition = pos;
        t->localRotation = rot;
    } else {
        t->SetPosition(pos);
        t->SetRotation(rot);
    }
}

btTransform MakeTransform(const Vector3& pos, const Quaternion& rot) {
    return btTransform(Bt(glm::normalize(rot)), Bt(pos));
}

Actor* ActorOf(const btCollisionObject* o) { return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr; }

uint64_t PairKey(uint32_t ida, uint32_t idb) {
    // The smaller id goes in the upper half, so the order of the two does not matter: 7 with 3 and
    // 3 with 7 both give 3 * 2^32 + 7.
    return ida < idb ? (static_cast<uint64_t>(ida) << 32) | idb : (static_cast<uint64_t>(idb) << 32) | ida;
}

/// Pairs Bullet may consider: layers that collide, never two static objects, never two pieces
/// of the same rigid body.
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        // A kinematic object is not static to Bullet, so a collider that has been moved still
        // pairs with static ones.
        if (o0->isStaticObject() && o1->isStaticObject()) return false;
        Actor* a0 = ActorOf(o0);
        Actor* a1 = ActorOf(o1);
        // Triggers below a body have it as their owner too, so a body does not set off its own
        // triggers. Two null owners are not treated as the same.
        if (a0 && a1 && a0->owner && a0->owner == a1->owner) return false;
        return true;
    }
};

bool LayerIn(int mask, int layer) { return (static_cast<uint32_t>(mask) >> (layer & 31)) & 1u; }

// A coarse test on the whole actor: layerBits joins the layers of its colliders, so one match is
// enough to look closer. AcceptsCollider then checks the layer of the one collider that was hit.
bool Accepts(const PhysicsWorld::QueryFilter& f, const Actor* a) {
    if (!a || a == f.ignore || !(a->layerBits & static_cast<uint32_t>(f.layerMask))) return false;
    if (a->trigger && !f.hitTriggers) return false;
    if (f.ignoreOwner && a->owner == f.ignoreOwner) return false;
    return true;
}

bool AcceptsCollider(const PhysicsWorld::QueryFilter& f, const Collider* c) {
    return c && LayerIn(f.layerMask, c->gameObject()->layer);
}

/// Which collider of an actor a Bullet child index names: compound children by index, anything
/// else is the actor's one collider.
Collider* ResolvePart(const Actor* a, int index) {
    if (!a) return nullptr;
    if (a->compound) return a->PartAt(index);
    return a->parts.empty() ? nullptr : a->parts.front();
}

// Collects ray hits in one of two modes. For a single ray m_closestHitFraction shrinks with each
// nearer hit, so that whatever lies beyond can be skipped; when collecting all it stays at 1, so
// farther colliders are still found.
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
        // Drops hits on the back of mesh triangles, so a ray that starts inside a closed mesh
        // leaves it without a hit.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(filter, ActorOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    /// Keeps the nearest hit (or, collecting all, the nearest per collider).
    void Record(Collider* c, float fraction, const Vector3& normal, int triangle) {
        if (all) {
            // One entry per collider: a mesh crossed at 0.3 and 0.7 is kept once, with 0.3, in
            // whichever order the hits come.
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
        // Below a compound the index is taken as a child's number, so no triangle is reported.
        Record(c, r.m_hitFraction, Glm(n), a->compound ? -1 : shapeIndex);
        m_collisionObject = r.m_collisionObject;
        // Bullet cuts the ray at the returned fraction for its further tests; 1 keeps the whole
        // length open.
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
        // In the box's own frame the faces are axis aligned. With half extents of 1, o = (-5, 0,
        // 0) and d = (10, 0, 0), x gives t0 = 0.4 and t1 = 0.6, while y and z set no limit. So
        // enter is 0.4 on axis 0, and the normal is -x, against the ray.
        btVector3 o = t.invXform(from.getOrigin());
        btVector3 d = t.invXform(to.getOrigin()) - o;
        btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        float enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to these two faces does not cross them: it misses if it runs outside
            // them, otherwise this axis sets no limit.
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
    // t0 starts at 0, so a start inside the box returns 0. From x = -5 with d.x = 10, a box from
    // -1 to 1 gives 0.4; with a limit of 0.3 the interval is empty and the large value comes back.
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
    // A direction component of 0 gets a huge inverse. Between the two planes the products are
    // large with opposite signs and leave the interval alone; outside they share a sign and empty
    // it.
    for (int i = 0; i < 3; ++i) inv[i] = std::fabs(d[i]) < 1e-20f ? BT_LARGE_FLOAT : 1.0f / d[i];
    // Read anew for each test, because hits recorded by walk.process lower it while the stack
    // still holds older entries.
    auto limit = [&] { return result.all || !result.hasNearest ? 1.0f : result.m_closestHitFraction; };
    struct Entry {
        const btDbvtNode* node;
        float t;
    };
    Entry stack[128];
    // The broadphase keeps two trees, one for objects that moved lately and one for settled ones.
    // A hit in the first also prunes the second.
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

// Keeps the nearest acceptable hit of a moving convex shape. A rejected contact returns the old
// fraction, so a collider that is filtered out does not shorten the sweep for those behind it.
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

// Gathers the colliders that touch a probe shape. Bullet may pass the probe as either object and
// can report several points per pair, so the other side is worked out each time and a collider is
// added once.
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
        // Bullet also reports points that are close but apart; these do not count.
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

// Calls the active behaviours on the collider's object, then those on its rigid body's object if
// that is another one. The list is gathered first, as Refs, because a call may add, remove or
// destroy components; each is checked again just before its turn.
void Notify(Collider* self, const std::function<void(Behaviour&)>& call) {
    std::vector<Ref<Behaviour>> targets;
    auto collect = [&](GameObject* go) {
        for (auto& comp : go->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) targets.emplace_back(b);
    };
    GameObject* go = self->gameObject();
    collect(go);
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != go) collect(rb->gameObject());
    for (auto& ref : targets) {
        Behaviour* b = ref.get();
        if (b && b->isActiveAndEnabled()) call(*b);
    }
}
}

// An index outside the list, -1 included, gives the first part, and an actor without parts gives
// null.
Collider* Actor::PartAt(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < parts.size()) return parts[static_cast<size_t>(i)];
    return parts.empty() ? nullptr : parts.front();
}

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<LayerFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(Bt(gravity_));
    // Sleeping and static objects keep their bounds; the ones we move are refreshed by hand.
    world_->setForceUpdateAllAabbs(false);
    emptyShape_ = std::make_unique<btEmptyShape>();
    // Bit b of row a says whether the two layers collide; at the start all do.
    collide_.fill(0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() { Clear(); }

PhysicsWorld* PhysicsWorld::Current() {
    PhysicsModule* m = PhysicsModule::Current();
    return m ? &m->world() : nullptr;
}

int PhysicsWorld::MaskOf(int layer) const { return static_cast<int>(collide_[static_cast<size_t>(layer & 31)]); }

bool PhysicsWorld::LayersCollide(int a, int b) const { return (collide_[a & 31] >> (b & 31)) & 1u; }

// Keeps the table symmetric: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. Layers
// outside 0..31 are refused, and a call that changes nothing returns before the costly re-adding.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (LayersCollide(a, b) == !ignore) return;
    if (ignore) {
        collide_[a] &= ~(1u << b);
        collide_[b] &= ~(1u << a);
    } else {
        collide_[a] |= 1u << b;
        collide_[b] |= 1u << a;
    }
    // Re-adding the actors of both layers drops (or finds) their pairs under the new rule.
    for (auto& a2 : actors_) {
        Actor* act = a2.get();
        if (act->inWorld && (act->layer == a || act->layer == b)) {
            RemoveFromWorld(act);
            AddToWorld(act);
        }
    }
}

Actor* PhysicsWorld::NewActor() {
    auto a = std::make_unique<Actor>();
    a->index = static_cast<int>(actors_.size());
    actors_.push_back(std::move(a));
    return actors_.back().get();
}

namespace {
void WakeBodiesIn(btCollisionWorld& world, btCollisionObject* o) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (other && other->getActivationState() == ISLAND_SLEEPING) other->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    world.getBroadphase()->aabbTest(lo, hi, waker);
}
}

// Puts the actor's body into Bullet with its present layer. Contacts follow one layer, the rigid
// body's or the lone collider's, while layerBits joins those of all parts for queries: a body on
// layer 0 with a part on layer 5 gets 1 + 32 = 33. An actor without a rigid body must have a part,
// as front() is read.
void PhysicsWorld::AddToWorld(Actor* a) {
    if (a->inWorld) return;
    btRigidBody* o = a->object.get();
    a->layer = a->body ? a->body->gameObject()->layer : a->parts.front()->gameObject()->layer;
    a->layerBits = 1u << (a->layer & 31);
    for (Collider* c : a->parts) a->layerBits |= 1u << (c->gameObject()->layer & 31);
    world_->addRigidBody(o, 1 << (a->layer & 31), MaskOf(a->layer));
    // Rigid bodies are made with BT_DISABLE_WORLD_GRAVITY, so Bullet does not set their gravity on
    // adding and it is done here. That also settles a waiting GravityChanged.
    if (a->body && !a->body->isKinematic_) {
        o->setGravity(Bt(a->body->useGravity_ ? gravity_ : Vec3::zero));
        a->body->changes_ &= ~Rigidbody::GravityChanged;
    }
    a->inWorld = true;
    // Bullet skips pairs of a static object and a sleeping body: a trigger that appears round a
    // body at rest would never see it. Wake whatever its bounds touch so the entry is reported.
    if (a->trigger) WakeBodiesIn(*world_, o);
}

void PhysicsWorld::RemoveFromWorld(Actor* a) {
    if (!a->inWorld) return;
    world_->removeRigidBody(a->object.get());
    a->inWorld = false;
}

// Frees the actor, so `a` dangles afterwards. It leaves Bullet first, since the world holds a raw
// pointer to its body, then its components let go of it. The last actor fills the gap: with slots
// 0 to 4, destroying 1 moves the actor of slot 4 to 1.
void PhysicsWorld::DestroyActor(Actor* a) {
    RemoveFromWorld(a);
    for (Collider* c : a->parts)
        if (c->actor_ == a) c->actor_ = nullptr;
    if (a->body && a->body->actor_ == a) a->body->actor_ = nullptr;
    int i = a->index;
    std::swap(actors_[static_cast<size_t>(i)], actors_.back());
    actors_[static_cast<size_t>(i)]->index = i;
    actors_.pop_back();
}

// Empties the world but leaves the components alive and able to register again, with index_ back
// at -1 and no actor. Pairs are forgotten without exit callbacks.
void PhysicsWorld::Clear() {
    for (auto& a : actors_) RemoveFromWorld(a.get());
    for (Collider* c : colliders_) {
        c->actor_ = nullptr;
        c->owner_ = nullptr;
        c->index_ = -1;
        c->dirty_ = false;
    }
    for (Rigidbody* r : bodies_) {
        r->actor_ = nullptr;
        r->index_ = -1;
        r->dirty_ = false;
    }
    actors_.clear();
    colliders_.clear();
    bodies_.clear();
    dirtyColliders_.clear();
    dirtyBodies_.clear();
    pairs_.clear();
    pairIndex_.clear();
    known_.clear();
}

// Queues a collider for the next flush. dirty_ keeps it from being queued twice, and index_ < 0
// keeps out one that is not registered.
void PhysicsWorld::MarkDirty(Collider* c) {
    if (c->dirty_ || c->index_ < 0) return;
    c->dirty_ = true;
    dirtyColliders_.push_back(c);
}

void PhysicsWorld::MarkDirty(Rigidbody* r) {
    if (r->dirty_ || r->index_ < 0) return;
    r->dirty_ = true;
    dirtyBodies_.push_back(r);
}

// Gives only a slot and a fresh id; the Bullet object follows at the next flush. A collider that
// registers again gets a new id, so pairs from its earlier stay do not count as known.
void PhysicsWorld::Register(Collider* c) {
    if (c->index_ >= 0) return;
    c->index_ = static_cast<int>(colliders_.size());
    c->id_ = nextId_++;
    colliders_.push_back(c);
    MarkDirty(c);
}

// Takes the collider out at once instead of at the next flush, since it may be about to be
// destroyed. A part leaves its body, which is queued for a rebuild; a lone collider takes its
// actor with it.
void PhysicsWorld::Unregister(Collider* c) {
    if (c->index_ < 0) return;
    RemovePairs(c);
    if (Actor* a = c->actor_) {
        if (a->body) {
            DetachPart(a, c);
            MarkDirty(a->body);
        } else {
            DestroyActor(a);
        }
    }
    c->actor_ = nullptr;
    c->owner_ = nullptr;
    if (c->dirty_) {
        std::erase(dirtyColliders_, c);
        c->dirty_ = false;
    }
    int i = c->index_;
    // The last entry fills the gap. index_ becomes -1 only after that, because a collider that is
    // itself the last one has just had i written back.
    colliders_[static_cast<size_t>(i)] = colliders_.back();
    colliders_[static_cast<size_t>(i)]->index_ = i;
    colliders_.pop_back();
    c->index_ = -1;
}

void PhysicsWorld::Register(Rigidbody* r) {
    if (r->index_ >= 0) return;
    r->index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(r);
    MarkDirty(r);
    // Colliders already in the world below this body may now belong to it.
    std::function<void(GameObject*)> visit = [&](GameObject* go) {
        for (auto* c : go->GetComponents<Collider>()) MarkDirty(c);
        for (Transform* child : go->transform()->children()) visit(child->gameObject());
    };
    visit(r->gameObject());
}

// Breaks the body up: its parts and the triggers it owned are queued, and the next flush gives
// them to a body further up or to actors of their own. By then index_ is -1, so FindOwner passes
// this body over.
void PhysicsWorld::Unregister(Rigidbody* r) {
    if (r->index_ < 0) return;
    if (Actor* a = r->actor_) {
        for (Collider* c : a->parts) {
            c->actor_ = nullptr;
            c->owner_ = nullptr;
            MarkDirty(c);
        }
        a->parts.clear();
        DestroyActor(a);
    }
    r->actor_ = nullptr;
    // Catches what the actor's part list does not hold: triggers, which have their own actors, and
    // colliders still waiting for their first build. The owner in a trigger's actor is cleared
    // too, as the filters compare that pointer.
    for (Collider* c : colliders_)
        if (c->owner_ == r) {
            c->owner_ = nullptr;
            if (c->actor_ && !c->actor_->body) c->actor_->owner = nullptr;
            MarkDirty(c);
        }
    if (r->dirty_) {
        std::erase(dirtyBodies_, r);
        r->dirty_ = false;
    }
    int i = r->index_;
    bodies_[static_cast<size_t>(i)] = bodies_.back();
    bodies_[static_cast<size_t>(i)]->index_ = i;
    bodies_.pop_back();
    r->index_ = -1;
}

// Finds the nearest registered body on the object or above it. The descent in RebuildBody stops at
// registered bodies in the same way; both must agree, or two bodies would claim one collider.
Rigidbody* PhysicsWorld::FindOwner(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (auto* r : t->gameObject()->GetComponents<Rigidbody>())
            if (r->index_ >= 0) return r;
    return nullptr;
}

// Builds the shape only when scale or Key differ from last time. The unclamped scale is
// remembered: 0 is built as 1e-4 but stored as 0, so the next comparison matches. The old shape is
// freed here, so no Bullet body in the world may still use it.
void PhysicsWorld::EnsureShape(Collider* c, const Vector3& scale) {
    Collider::ShapeKey key = c->Key();
    if (c->shape_ && scale == c->seenScale_ && key == c->seenKey_) return;
    Vector3 s{std::max(std::fabs(scale.x), 1e-4f), std::max(std::fabs(scale.y), 1e-4f),
              std::max(std::fabs(scale.z), 1e-4f)};
    c->shape_ = c->BuildShape(s);
    c->shape_->setUserPointer(c);
    c->seenScale_ = scale;
    c->seenKey_ = key;
}

void PhysicsWorld::Flush() {
    if (dirtyColliders_.empty() && dirtyBodies_.empty()) return;
    size_t before = actors_.size();
    // Placing colliders queues bodies and rebuilding bodies can queue colliders, so this runs
    // until both lists are empty. Each list is moved out and dirty_ cleared before the work, so
    // that an item marked again lands in the next round. Colliders go first: three new parts under
    // one body queue it once and cost one rebuild.
    while (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
        auto colliders = std::move(dirtyColliders_);
        dirtyColliders_.clear();
        for (Collider* c : colliders) {
            c->dirty_ = false;
            if (c->index_ >= 0) PlaceCollider(c);
        }
        auto bodies = std::move(dirtyBodies_);
        dirtyBodies_.clear();
        for (Rigidbody* r : bodies) {
            r->dirty_ = false;
            if (r->index_ >= 0) RebuildBody(r);
        }
    }
    // Objects inserted one at a time leave a poor bounding-volume tree; after a large batch
    // (a scene, a generated city) rebuild it top-down, which makes long rays several times cheaper.
    if (actors_.size() >= before + 64) static_cast<btDbvtBroadphase*>(broadphase_.get())->optimize();
}

// Decides where a collider lives. A solid one with a body above it becomes part of that body's
// actor, which the queued rebuild arranges. A trigger, or a collider without a body, gets an actor
// of its own. A place that no longer suits is given up first.
void PhysicsWorld::PlaceCollider(Collider* c) {
    Rigidbody* owner = FindOwner(c);
    c->seenParent_ = c->transform()->parent();
    c->seenTrigger_ = c->isTrigger;
    if (!c->isTrigger && owner) {
        if (c->actor_ && !c->actor_->body) {
            DestroyActor(c->actor_);
        } else if (c->actor_ && c->actor_->body != owner) {
            DetachPart(c->actor_, c);
            MarkDirty(c->actor_->body);
            c->actor_ = nullptr;
        }
        c->owner_ = owner;
        MarkDirty(owner);
        return;
    }
    if (c->actor_ && c->actor_->body) {
        DetachPart(c->actor_, c);
        MarkDirty(c->actor_->body);
        c->actor_ = nullptr;
    }
    c->owner_ = owner;
    BuildStandalone(c);
}

void PhysicsWorld::BuildStandalone(Collider* c) {
    // The old Bullet body points at shape_, which EnsureShape may free, so it goes first.
    if (c->actor_) DestroyActor(c->actor_);
    Vector3 pos, scale;
    Quaternion rot;
    WorldPose(c->transform(), pos, rot, scale);
    EnsureShape(c, scale);
    Actor* a = NewActor();
    a->parts = {c};
    a->owner = c->owner_;
    a->trigger = c->isTrigger;
    // A trigger below a rigid body moves with it, so it is kinematic from the start; without an
    // owner it is static until it moves.
    a->moving = c->owner_ != nullptr;
    a->offset = c->LocalCenter() * scale;
    a->lastPos = pos;
    a->lastRot = rot;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c->shape_.get());
    a->object = std::make_unique<btRigidBody>(info);
    a->object->setUserPointer(a);
    // Bullet centres the shape on the body's origin, so the scaled and rotated centre is added to
    // the object's position.
    a->object->setWorldTransform(MakeTransform(pos + rot * a->offset, rot));
    a->object->setInterpolationWorldTransform(a->object->getWorldTransform());
    a->object->setFriction(c->friction);
    a->object->setRestitution(c->bounciness);
    // A trigger still produces contact points, which Report reads, but the solver ignores them.
    if (a->trigger)
        a->object->setCollisionFlags(a->object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ApplyMotionType(a);
    c->actor_ = a;
    c->part_ = 0;
    AddToWorld(a);
}

// Chooses dynamic, kinematic or static. Bullet looks at these flags when a body is added, so
// callers set them while the actor is out of the world.
void PhysicsWorld::ApplyMotionType(Actor* a) {
    btRigidBody* o = a->object.get();
    int flags =
        o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    bool dynamic = a->body && !a->body->isKinematic_;
    if (dynamic) {
        o->setCollisionFlags(flags);
        // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, the state of a
        // formerly kinematic body.
        o->forceActivationState(ACTIVE_TAG);
        o->setDeactivationTime(0);
    } else if (a->moving || a->body) {
        o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Kept awake, because Bullet skips pairs in which neither side is active and works out a
        // kinematic velocity only for objects that are not asleep.
        o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    }
}

void PhysicsWorld::DetachPart(Actor* a, Collider* c) {
    auto it = std::find(a->parts.begin(), a->parts.end(), c);
    if (it == a->parts.end()) return;
    // Leave Bullet without a reference to the collider's shape right away; the body is rebuilt
    // properly (mass, centre) at the next flush.
    if (a->compound) {
        int i = static_cast<int>(it - a->parts.begin());
        // Bullet fills the gap with its last child, so the same swap is made in parts: child i and
        // parts[i] must keep naming the same collider.
        a->compound->removeChildShapeByIndex(i);
        std::swap(a->parts[static_cast<size_t>(i)], a->parts.back());
        a->parts.pop_back();
        if (static_cast<size_t>(i) < a->parts.size()) a->parts[static_cast<size_t>(i)]->part_ = i;
    } else {
        // A lone shape cannot be removed from its body, so the empty shape takes its place.
        // Leaving the world meanwhile drops the contacts cached for the old shape.
        bool was = a->inWorld;
        RemoveFromWorld(a);
        a->object->setCollisionShape(emptyShape_.get());
        a->parts.clear();
        if (was) AddToWorld(a);
    }
    if (a->inWorld) world_->updateSingleAabb(a->object.get());
}

// Makes or renews the Bullet body of r from the solid colliders below it: gather the parts, let go
// of those that left, build shapes and centre of mass, then set shape, pose, mass and motion type
// and add it again. After the first time the Bullet body is reused, so its velocity is carried
// over.
void PhysicsWorld::RebuildBody(Rigidbody* r) {
    Actor* a = r->actor_;
    Vector3 keepVelocity{0, 0, 0}, keepAngular{0, 0, 0};
    if (!a) {
        a = NewActor();
        a->body = r;
        a->owner = r;
        r->actor_ = a;
    } else if (a->object) {
        keepVelocity = Glm(a->object->getLinearVelocity());
        keepAngular = Glm(a->object->getAngularVelocity());
    }
    RemoveFromWorld(a);

    std::vector<Collider*> parts;
    std::function<void(GameObject*)> visit = [&](GameObject* go) {
        for (auto* c : go->GetComponents<Collider>()) {
            if (c->index_ < 0) continue;
            if (c->isTrigger) {
                // A trigger is not part of the body. It is queued only while it does not know r as
                // its owner; otherwise each rebuild would build it again for nothing.
                if (c->owner_ != r) MarkDirty(c);
            } else {
                parts.push_back(c);
            }
        }
        for (Transform* child : go->transform()->children()) {
            bool ownBody = false;
            for (auto* other : child->gameObject()->GetComponents<Rigidbody>())
                if (other->index_ >= 0) ownBody = true;
            if (!ownBody) visit(child->gameObject());
        }
    };
    visit(r->gameObject());

    // Colliders that are no longer parts lose their link here, or they would point at an actor
    // that does not list them.
    for (Collider* old : a->parts)
        if (old->actor_ == a && std::find(parts.begin(), parts.end(), old) == parts.end()) {
            old->actor_ = nullptr;
            MarkDirty(old);
        }

    Vector3 bodyPos, bodyScale;
    Quaternion bodyRot;
    WorldPose(r->transform(), bodyPos, bodyRot, bodyScale);
    a->compound.reset();
    a->parts = parts;
    std::vector<float> volumes;
    Vector3 com{0, 0, 0};
    float totalVolume = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        Collider* c = parts[i];
        // Takes the part over from the actor that held it. Another body that loses a part must be
        // rebuilt as well, while a collider's own actor is dropped.
        if (c->actor_ && c->actor_ != a) {
            if (Actor* other = c->actor_; other->body) {
                DetachPart(other, c);
                MarkDirty(other->body);
                c->actor_ = nullptr;
            } else {
                DestroyActor(other);
            }
        }
        c->actor_ = a;
        c->owner_ = r;
        c->part_ = static_cast<int>(i);
        c->seenParent_ = c->transform()->parent();
        c->seenTrigger_ = false;
        Vector3 p, s;
        Quaternion q;
        RelativePose(c->transform(), r->transform(), p, q, s);
        Vector3 worldScale = s * bodyScale;
        EnsureShape(c, worldScale);
        c->relPos_ = p;
        c->relRot_ = q;
        Vector3 centre = bodyScale * (p + q * (s * c->LocalCenter()));
        float v = std::max(c->Volume(worldScale), 1e-9f);
        volumes.push_back(v);
        com += centre * v;
        totalVolume += v;
    }
    btCollisionShape* shape = emptyShape_.get();
    a->offset = Vec3::zero;
    // One part without a turn of its own (|w| near 1) can serve directly as the body's shape. A
    // turned part needs a compound, since a Bullet body has no separate rotation for its shape.
    if (parts.size() == 1 && std::fabs(std::fabs(parts[0]->relRot_.w) - 1.0f) < 1e-6f) {
        Collider* c = parts[0];
        Vector3 p, s;
        Quaternion q;
        RelativePose(c->transform(), r->transform(), p, q, s);
        a->offset = bodyScale * (p + q * (s * c->LocalCenter()));
        shape = c->shape_.get();
    } else if (!parts.empty()) {
        // Bullet has the centre of mass at the body's origin, so children are placed relative to
        // it. Volumes 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3, and the children sit at -3 and 1.
        com /= totalVolume;
        a->offset = com;
        a->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (Collider* c : parts) {
            Vector3 p, s;
            Quaternion q;
            RelativePose(c->transform(), r->transform(), p, q, s);
            Vector3 centre = bodyScale * (p + q * (s * c->LocalCenter()));
            a->compound->addChildShape(MakeTransform(centre - com, q), c->shape_.get());
        }
        shape = a->compound.get();
    }

    if (!a->object) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        a->object = std::make_unique<btRigidBody>(info);
        a->object->setUserPointer(a);
        a->object->setFlags(a->object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        a->object->setSleepingThresholds(0.1f, 0.1f);
        // A new Bullet body starts with the component's velocities. The angular one is in degrees,
        // so 180 becomes pi radians per second.
        keepVelocity = r->velocity_;
        keepAngular = r->angularVelocity_ * Mathf::Deg2Rad;
    } else {
        a->object->setCollisionShape(shape);
    }
    btRigidBody* o = a->object.get();
    o->setWorldTransform(MakeTransform(bodyPos + bodyRot * a->offset, bodyRot));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    a->lastPos = bodyPos;
    a->lastRot = bodyRot;
    a->moving = true;
    if (!parts.empty()) {
        o->setFriction(parts[0]->friction);
        o->setRestitution(parts[0]->bounciness);
    }

    r->changes_ &= ~(Rigidbody::KinematicChanged | Rigidbody::MassChanged);
    if (r->isKinematic_) {
        o->setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        float m = std::max(r->mass_, 1e-7f);
        if (shape != emptyShape_.get()) {
            shape->calculateLocalInertia(m, inertia);
        } else {
            // Without colliders there is no shape to take the inertia from, so a share of the mass
            // is used: a mass of 2 gives 0.2 on each axis.
            inertia = btVector3(1, 1, 1) * (0.1f * m);
        }
        o->setMassProps(m, inertia);
        o->setLinearVelocity(Bt(keepVelocity));
        o->setAngularVelocity(Bt(keepAngular));
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        // Half the smallest extent: a 1 x 2 x 1 box gives 0.5, so a move of more than 0.5 in one
        // step is swept, with a sphere of radius 0.4.
        float minExtent = std::max(0.01f, 0.5f * std::min({hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()}));
        // Fast bodies sweep between steps instead of passing through thin geometry.
        bool solid = shape != emptyShape_.get();
        o->setCcdMotionThreshold(solid ? minExtent : 0.0f);
        o->setCcdSweptSphereRadius(solid ? minExtent * 0.8f : 0.0f);
    }
    o->updateInertiaTensor();
    ApplyMotionType(a);
    // SyncBodies applies these two, so they are marked for it; a new Bullet body has neither yet.
    r->changes_ |= Rigidbody::ConstraintsChanged | Rigidbody::DampingChanged;
    AddToWorld(a);
    world_->updateSingleAabb(o);
}

// The order matters. The first flush gives new components their actors; SyncColliders then finds
// changes and queues rebuilds; the second flush carries them out, so that SyncBodies applies
// velocities and forces to the final bodies.
void PhysicsWorld::Sync(float dt) {
    Flush();
    SyncColliders(dt);
    Flush();
    SyncBodies(dt);
}

// Finds changes by comparing with the values seen last, so a moved transform or an edited field
// needs no notice. Rebuilds are only queued, which keeps the list unchanged during the loop.
void PhysicsWorld::SyncColliders(float dt) {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (c->dirty_) continue;
        if (c->isTrigger != c->seenTrigger_ || c->transform()->parent() != c->seenParent_) {
            MarkDirty(c);
            continue;
        }
        Actor* a = c->actor_;
        if (!a) continue;
        if (a->body) {
            Vector3 p, s;
            Quaternion q;
            RelativePose(c->transform(), a->body->transform(), p, q, s);
            Vector3 bodyPos, bodyScale;
            Quaternion bodyRot;
            WorldPose(a->body->transform(), bodyPos, bodyRot, bodyScale);
            // Exact comparison works because RebuildBody stored the results of the same
            // arithmetic. Moving the whole body leaves the relative pose alone and costs no
            // rebuild.
            if (p != c->relPos_ || q != c->relRot_ || s * bodyScale != c->seenScale_ || c->Key() != c->seenKey_)
                MarkDirty(a->body);
            continue;
        }
        Vector3 pos, scale;
        Quaternion rot;
        WorldPose(c->transform(), pos, rot, scale);
        if (scale != c->seenScale_ || c->Key() != c->seenKey_) {
            MarkDirty(c);
            continue;
        }
        btRigidBody* o = a->object.get();
        if (o->getFriction() != c->friction) o->setFriction(c->friction);
        if (o->getRestitution() != c->bounciness) o->setRestitution(c->bounciness);
        if (c->gameObject()->layer != a->layer) {
            RemoveFromWorld(a);
            AddToWorld(a);
        }
        if (pos != a->lastPos || rot != a->lastRot) {
            if (!a->moving) {
                // Static geometry that moves is kinematic from now on, so that it meets the
                // static world and triggers.
                a->moving = true;
                RemoveFromWorld(a);
                ApplyMotionType(a);
                AddToWorld(a);
            }
            // Both Bullet poses are set below, so Bullet sees no velocity for this move; Report
            // uses this value instead. From x = 1 to 1.5 in 0.02 s it is 25.
            a->reportVelocity = dt > 0 ? (pos - a->lastPos) / dt : Vec3::zero;
            o->setWorldTransform(MakeTransform(pos + rot * a->offset, rot));
            o->setInterpolationWorldTransform(o->getWorldTransform());
            world_->updateSingleAabb(o);
            a->lastPos = pos;
            a->lastRot = rot;
        } else {
            a->reportVelocity = Vec3::zero;
        }
    }
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    // Setting the same value again must not wake sleeping bodies.
    if (g == gravity_) return;
    gravity_ = g;
    for (Rigidbody* r : bodies_) r->changes_ |= Rigidbody::GravityChanged;
}

// Applies what each Rigidbody holds for the next step. changes_ tells which settings are new;
// forces and impulses have fields of their own, which are zeroed at the end. Motion type and mass
// come first, then settings, pose, velocity and forces, as the later ones depend on the earlier.
void PhysicsWorld::SyncBodies(float dt) {
    // Damping per step depends on the step's length.
    if (dt > 0 && dt != dampingDt_) {
        dampingDt_ = dt;
        for (Rigidbody* r : bodies_) r->changes_ |= Rigidbody::DampingChanged;
    }
    for (Rigidbody* r : bodies_) {
        Actor* a = r->actor_;
        if (!a) continue;
        btRigidBody* o = a->object.get();
        bool wake = false;
        // A kinematic body has no mass of its own: a new mass waits until it is dynamic again.
        if ((r->changes_ & Rigidbody::KinematicChanged) ||
            (!r->isKinematic_ && (r->changes_ & Rigidbody::MassChanged))) {
            // Mass and flags change while the body is out of the world; AddToWorld then sets its
            // gravity too.
            RemoveFromWorld(a);
            r->changes_ &= ~(Rigidbody::KinematicChanged | Rigidbody::MassChanged);
            if (r->isKinematic_) {
                o->setMassProps(0, btVector3(0, 0, 0));
                o->setLinearVelocity(btVector3(0, 0, 0));
                o->setAngularVelocity(btVector3(0, 0, 0));
            } else {
                btVector3 inertia(0, 0, 0);
                float m = std::max(r->mass_, 1e-7f);
                o->getCollisionShape()->calculateLocalInertia(m, inertia);
                o->setMassProps(m, inertia);
            }
            o->updateInertiaTensor();
            ApplyMotionType(a);
            AddToWorld(a);
            wake = true;
        }
        if (r->gameObject()->layer != a->layer) {
            RemoveFromWorld(a);
            AddToWorld(a);
        }
        if (!r->isKinematic_) {
            if (r->changes_ & Rigidbody::GravityChanged) {
                o->setGravity(Bt(r->useGravity_ ? gravity_ : Vec3::zero));
                wake = true;
            }
            if (dt > 0 && (r->changes_ & Rigidbody::DampingChanged)) {
                // Bullet scales velocity by (1 - d)^dt per step; pick d so that one step of dt
                // scales it by max(0, 1 - drag * dt).
                auto toBullet = [dt](float drag) {
                    // With drag 2 and dt 0.02, keep is 0.96 and d = 1 - 0.96^50, about 0.87. From
                    // drag 50 on, keep is 0 and one step takes the whole velocity.
                    float keep = std::max(0.0f, 1.0f - drag * dt);
                    return 1.0f - std::pow(keep, 1.0f / dt);
                };
                o->setDamping(toBullet(std::max(0.0f, r->drag_)), toBullet(std::max(0.0f, r->angularDrag_)));
                r->changes_ &= ~Rigidbody::DampingChanged;
            }
        }
        // A kinematic body takes its gravity from AddToWorld when it turns dynamic.
        r->changes_ &= ~Rigidbody::GravityChanged;
        if (r->changes_ & Rigidbody::ConstraintsChanged) {
            // A frozen axis gets factor 0, a free one 1. The present velocities are multiplied as
            // well, because a factor only holds back later changes.
            auto free = [&](RigidbodyConstraints f) { return HasFlag(r->constraints_, f) ? 0.0f : 1.0f; };
            o->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                         free(RigidbodyConstraints::FreezePositionY),
                                         free(RigidbodyConstraints::FreezePositionZ)));
            btVector3 af(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                         free(RigidbodyConstraints::FreezeRotationZ));
            o->setAngularFactor(af);
            o->setAngularVelocity(o->getAngularVelocity() * af);
            o->setLinearVelocity(o->getLinearVelocity() * o->getLinearFactor());
            r->changes_ &= ~Rigidbody::ConstraintsChanged;
        }
        // A Bullet body has one friction and one restitution, so the first part's values stand for
        // all parts.
        if (!a->parts.empty()) {
            if (o->getFriction() != a->parts[0]->friction) o->setFriction(a->parts[0]->friction);
            if (o->getRestitution() != a->parts[0]->bounciness) o->setRestitution(a->parts[0]->bounciness);
        }

        Vector3 pos, scale;
        Quaternion rot;
        WorldPose(r->transform(), pos, rot, scale);
        bool moved = false;
        // WriteBack stores the pose as WorldPose reads it back, so a difference here means that
        // something other than the simulation moved the transform. The body is then placed there
        // and woken.
        if (pos != a->lastPos || rot != a->lastRot) {
            o->setWorldTransform(MakeTransform(pos + rot * a->offset, rot));
            o->setInterpolationWorldTransform(o->getWorldTransform());
            a->reportVelocity = dt > 0 ? (pos - a->lastPos) / dt : Vec3::zero;
            a->lastPos = pos;
            a->lastRot = rot;
            moved = wake = true;
        } else {
            a->reportVelocity = Vec3::zero;
        }
        if (r->movePosition_ || r->moveRotation_) {
            Vector3 tp = r->movePosition_.value_or(pos);
            Quaternion tq = r->moveRotation_.value_or(rot);
            o->setWorldTransform(MakeTransform(tp + tq * a->offset, tq));
            // A dynamic body is placed; a kinematic one keeps its previous interpolation pose
            // so that Bullet gives it the velocity of the move.
            if (!r->isKinematic_) o->setInterpolationWorldTransform(o->getWorldTransform());
            moved = wake = true;
        }
        if (moved) world_->updateSingleAabb(o);

        if (!r->isKinematic_) {
            if (r->changes_ & Rigidbody::VelocityChanged) {
                // Velocity is set before forces and impulses are applied, so that those add to it
                // instead of being overwritten.
                o->setLinearVelocity(Bt(r->velocity_) * o->getLinearFactor());
                wake = true;
            }
            if (r->changes_ & Rigidbody::AngularVelocityChanged) {
                o->setAngularVelocity(Bt(r->angularVelocity_ * Mathf::Deg2Rad) * o->getAngularFactor());
                wake = true;
            }
            if (r->force_ != Vec3::zero || r->torque_ != Vec3::zero) {
                o->applyCentralForce(Bt(r->force_));
                o->applyTorque(Bt(r->torque_));
                wake = true;
            }
            if (r->impulse_ != Vec3::zero || r->angularImpulse_ != Vec3::zero) {
                o->applyCentralImpulse(Bt(r->impulse_));
                o->applyTorqueImpulse(Bt(r->angularImpulse_));
                wake = true;
            }
            if (r->accel_ != Vec3::zero || r->deltaV_ != Vec3::zero) {
                // These do not depend on mass: accel_ is multiplied by the step and deltaV_ is
                // added whole. An acceleration of 10 over 0.02 s adds 0.2.
                o->setLinearVelocity(o->getLinearVelocity() + Bt(r->accel_ * dt + r->deltaV_) * o->getLinearFactor());
                wake = true;
            }
            if (r->angularAccel_ != Vec3::zero || r->angularDeltaV_ != Vec3::zero) {
                Vector3 dw = (r->angularAccel_ * dt + r->angularDeltaV_) * Mathf::Deg2Rad;
                o->setAngularVelocity(o->getAngularVelocity() + Bt(dw) * o->getAngularFactor());
                wake = true;
            }
            if (wake) o->activate(true);
            // Kept for Report: after the step the velocity already contains the bounce, and the
            // speed of the approach would be lost.
            r->preStepVelocity_ = Glm(o->getLinearVelocity());
        }
        r->force_ = r->accel_ = r->impulse_ = r->deltaV_ = Vec3::zero;
        r->torque_ = r->angularAccel_ = r->angularImpulse_ = r->angularDeltaV_ = Vec3::zero;
    }
}

void PhysicsWorld::Step(float dt) {
    Sync(dt);
    // With 0 as the substep limit Bullet runs a single step of dt, without carrying leftover time
    // over.
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    Report();
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* r : bodies_) {
        Actor* a = r->actor_;
        if (!a) continue;
        btRigidBody* o = a->object.get();
        bool write = false;
        // A sleeping body has not moved, so its transform is not written. A kinematic one is led
        // by its transform and is written only after a requested move.
        if (!r->isKinematic_) {
            write = o->isActive();
        } else {
            write = r->movePosition_.has_value() || r->moveRotation_.has_value();
        }
        r->movePosition_.reset();
        r->moveRotation_.reset();
        if (write) {
            const btTransform& t = o->getWorldTransform();
            Quaternion rot = glm::normalize(Glm(t.getRotation()));
            // Frozen rotation stays bit for bit what the transform had.
            if (HasFlag(r->constraints_, RigidbodyConstraints::FreezeRotation) && !r->isKinematic_) rot = a->lastRot;
            // Bullet's origin is the centre of the shape, so the turned offset is taken off:
            // origin y = 5 with offset y = 1 and no rotation gives 4.
            Vector3 pos = Glm(t.getOrigin()) - rot * a->offset;
            WriteTransform(r->transform(), pos, rot);
            Vector3 s;
            // Reads the pose back instead of keeping pos and rot: under a parent the conversion
            // rounds, and the next SyncBodies would take the difference for a move and wake the
            // body.
            WorldPose(r->transform(), a->lastPos, a->lastRot, s);
            if (!r->isKinematic_) world_->updateSingleAabb(o);
        }
        r->velocity_ = Glm(o->getLinearVelocity());
        r->angularVelocity_ = Glm(o->getAngularVelocity()) * Mathf::Rad2Deg;
        r->changes_ &= ~(Rigidbody::VelocityChanged | Rigidbody::AngularVelocityChanged);
    }
}

// Turns contact points into callbacks in four passes: group the points by pair of colliders, list
// the events by comparing with known_, build the collision data, then call. Solid pairs are told
// once, on meeting; trigger pairs on entering, while inside and on leaving. Both sides are told.
void PhysicsWorld::Report() {
    pairs_.clear();
    pairIndex_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
        int points = man->getNumContacts();
        if (points == 0) continue;
        Actor* a0 = ActorOf(man->getBody0());
        Actor* a1 = ActorOf(man->getBody1());
        if (!a0 || !a1) continue;
        bool trigger = a0->trigger || a1->trigger;
        for (int p = 0; p < points; ++p) {
            btManifoldPoint& pt = man->getContactPoint(p);
            float d = pt.getDistance();
            // A gap of 0.005 counts as touching for a solid pair but not for a trigger pair, which
            // needs a distance of 0 or less.
            if (trigger ? d > 0.0f : d > kContactOffset) continue;
            Collider* c0 = ResolvePart(a0, pt.m_index0);
            Collider* c1 = ResolvePart(a1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            uint64_t key = PairKey(c0->id_, c1->id_);
            auto [it, inserted] = pairIndex_.try_emplace(key, pairs_.size());
            if (inserted) {
                bool entered = known_.find(key) == known_.end();
                pairs_.push_back({key, c0, c1, trigger, entered, {}, {}});
            }
            PairRecord& rec = pairs_[it->second];
            // Contact details go only into OnCollisionEnter, so they are gathered for new solid
            // pairs alone.
            if (rec.trigger || !rec.entered) continue;
            // Contact data is kept from the side of rec.a: its normal points towards rec.a.
            bool flipped = rec.a != c0;
            Vector3 normal = Glm(pt.m_normalWorldOnB) * (flipped ? -1.0f : 1.0f);
            Vector3 point = (Glm(pt.getPositionWorldOnA()) + Glm(pt.getPositionWorldOnB())) * 0.5f;
            rec.contacts.push_back({point, normal, d, rec.a, rec.b});
            rec.impulse += normal * pt.getAppliedImpulse();
        }
    }

    // One call to make. It holds Refs, as an earlier callback may destroy either collider.
    // `record` is the index into pairs_, or -1 for an exit, which has no contact any more.
    struct Pending {
        enum Kind { Enter, Stay, Exit, Collide } kind;
        Ref<Collider> self, other;
        int record;
        bool selfIsA;
    };
    std::vector<Pending> events;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        PairRecord& rec = pairs_[i];
        if (rec.trigger) {
            Pending::Kind k = rec.entered ? Pending::Enter : Pending::Stay;
            events.push_back({k, rec.a, rec.b, static_cast<int>(i), true});
            events.push_back({k, rec.b, rec.a, static_cast<int>(i), false});
        } else if (rec.entered) {
            events.push_back({Pending::Collide, rec.a, rec.b, static_cast<int>(i), true});
            events.push_back({Pending::Collide, rec.b, rec.a, static_cast<int>(i), false});
        }
    }
    for (auto& [key, known] : known_) {
        // A known trigger pair without a contact in this step has ended. Solid pairs end without a
        // call.
        if (!known.trigger || pairIndex_.count(key)) continue;
        events.push_back({Pending::Exit, known.a, known.b, -1, true});
        events.push_back({Pending::Exit, known.b, known.a, -1, false});
    }
    // Replaced before the callbacks run, so that RemovePairs works on the new table when one of
    // them disables a collider.
    known_.clear();
    for (auto& rec : pairs_) known_[rec.key] = {rec.a, rec.b, rec.trigger};
    if (events.empty()) return;

    // The velocity for the impact: from before the step for a dynamic body, Bullet's own for a
    // kinematic one, and reportVelocity for a collider with its own actor.
    auto velocityOf = [](Collider* c) {
        Actor* a = c->actor_;
        if (!a) return Vec3::zero;
        if (a->body && !a->body->isKinematic_) return a->body->preStepVelocity_;
        if (a->body) return Glm(a->object->getLinearVelocity());
        return a->reportVelocity;
    };
    // Collision data is built before any callback runs: callbacks may change the world.
    std::vector<Collision> collisions(events.size());
    for (size_t e = 0; e < events.size(); ++e) {
        Pending& ev = events[e];
        if (ev.kind != Pending::Collide) continue;
        PairRecord& rec = pairs_[static_cast<size_t>(ev.record)];
        Collider* self = ev.self.get();
        Collider* other = ev.other.get();
        Collision& col = collisions[e];
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = other->gameObject();
        col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
        col.relativeVelocity = velocityOf(other) - velocityOf(self);
        // rec.impulse is summed along normals that point towards rec.a, so it is the push on a; b
        // gets the opposite.
        col.impulse = ev.selfIsA ? rec.impulse : -rec.impulse;
        for (const ContactPoint& cp : rec.contacts) {
            ContactPoint mine = cp;
            if (!ev.selfIsA) mine.normal = -cp.normal;
            mine.thisCollider = self;
            mine.otherCollider = other;
            col.contacts.push_back(mine);
        }
    }
    for (size_t e = 0; e < events.size(); ++e) {
        Pending& ev = events[e];
        Collider* self = ev.self.get();
        Collider* other = ev.other.get();
        // An earlier callback may have destroyed or disabled one of them; the call is then left
        // out.
        if (!self || !other || self->index_ < 0 || other->index_ < 0) continue;
        switch (ev.kind) {
            case Pending::Enter:
                Notify(self, [&](Behaviour& b) { b.OnTriggerEnter(*other); });
                break;
            case Pending::Stay:
                Notify(self, [&](Behaviour& b) { b.OnTriggerStay(*other); });
                break;
            case Pending::Exit:
                Notify(self, [&](Behaviour& b) { b.OnTriggerExit(*other); });
                break;
            case Pending::Collide: {
                Collision& col = collisions[e];
                Notify(self, [&](Behaviour& b) { b.OnCollisionEnter(col); });
                break;
            }
        }
    }
}

// Forgets the pairs without a call to OnTriggerExit, so a collider that comes back counts as
// entering.
void PhysicsWorld::RemovePairs(const Collider* c) {
    std::erase_if(known_, [c](const auto& kv) { return kv.second.a == c || kv.second.b == c; });
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& f,
                           RaycastHit* hit) {
    // Takes in components that were registered or queued, but not transforms that moved; those
    // wait for Sync.
    Flush();
    Vector3 dir = Vec3::Normalized(direction);
    // Written as a negation so that NaN is refused too.
    if (dir == Vec3::zero || !(maxDistance > 0)) return false;
    float len = std::min(maxDistance, Physics::MaxQueryDistance);
    RayCallback cb(f, false);
    RayWalk walk(cb, Bt(origin), Bt(origin + dir * len));
    WalkTrees(*static_cast<btDbvtBroadphase*>(broadphase_.get()), Bt(origin), Bt(origin + dir * len), walk, cb);
    if (!cb.hasNearest) return false;
    if (hit) {
        const auto& h = cb.nearest;
        // Fractions run along the cast length: 0.25 of 20 is a distance of 5. An infinite
        // maxDistance has become 10000 above.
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
    // The probe is not added to the world; contactTest only compares it with the objects there.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
    OverlapCallback cb(f, &probe);
    world_->contactTest(&probe, cb);
    return cb.found;
}

// Sweeps the body's own shape from where Bullet has it and keeps the nearest hit. It meets only
// what its layer collides with, no triggers and nothing the body owns. `hit` is written only when
// something is found.
bool PhysicsWorld::BodySweep(Rigidbody& r, const Vector3& direction, float maxDistance, RaycastHit& hit) {
    // Done before `a` and `base` are read, so that the flush inside Sweep finds nothing to do and
    // leaves them valid.
    Flush();
    Actor* a = r.actor_;
    if (!a) return false;
    QueryFilter f;
    f.layerMask = MaskOf(r.gameObject()->layer);
    f.hitTriggers = false;
    f.ignore = a;
    f.ignoreOwner = &r;
    const btTransform& base = a->object->getWorldTransform();
    bool found = false;
    auto sweepOne = [&](const btCollisionShape* s, const btTransform& t) {
        // Bullet sweeps convex shapes only, so a concave mesh or the empty shape is passed over.
        if (!s->isConvex()) return;
        RaycastHit h;
        if (Sweep(*static_cast<const btConvexShape*>(s), t, direction, maxDistance, f, h) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    };
    if (a->compound) {
        for (int i = 0; i < a->compound->getNumChildShapes(); ++i)
            sweepOne(a->compound->getChildShape(i), base * a->compound->getChildTransform(i));
    } else {
        sweepOne(a->object->getCollisionShape(), base);
    }
    return found;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& r) const {
    return r.actor_ && !r.isKinematic_ && r.actor_->object->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(Rigidbody& r) {
    if (r.actor_ && !r.isKinematic_) r.actor_->object->activate(true);
}

void PhysicsWorld::Sleep(Rigidbody& r) {
    if (!r.actor_ || r.isKinematic_) return;
    btRigidBody* o = r.actor_->object.get();
    o->setLinearVelocity(btVector3(0, 0, 0));
    o->setAngularVelocity(btVector3(0, 0, 0));
    o->setActivationState(ISLAND_SLEEPING);
    // Drops a velocity that was set but not yet applied, or the next SyncBodies would set it and
    // wake the body again.
    r.velocity_ = r.angularVelocity_ = Vec3::zero;
    r.changes_ &= ~(Rigidbody::VelocityChanged | Rigidbody::AngularVelocityChanged);
}

int PhysicsWorld::AwakeBodyCount() const {
    int n = 0;
    for (Rigidbody* r : bodies_)
        if (r->actor_ && !r->isKinematic_ && r->actor_->object->isActive()) ++n;
    return n;
}
