// The world's bookkeeping: which components are registered, which actor each collider lives in,
// layers, and the per-step sync of colliders. Bodies are built and stepped in PhysicsBodies.cpp,
// queries run in PhysicsQueries.cpp and contacts are reported from PhysicsContacts.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsGlue.h"
#include "platform/physics/PhysicsModule.h"

using namespace physics_detail;

namespace {
/// Pairs Bullet may consider: layers that collide, never two static objects, never two pieces
/// of the same rigid body.
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // A callback set on the pair cache replaces Bullet's own group and mask test, so that test
        // is made here, and both sides must accept the other.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (o0->isStaticObject() && o1->isStaticObject()) return false;
        Actor* a0 = ActorOf(o0);
        Actor* a1 = ActorOf(o1);
        // Two free-standing colliders both have a null owner, so the owner must be non-null before
        // equality means "same body"; otherwise they would all ignore each other.
        if (a0 && a1 && a0->owner && a0->owner == a1->owner) return false;
        return true;
    }
};

}  // namespace

// An index outside the list falls back to the first part: with three parts, 2 gives the third
// while -1 and 3 give the first. Only an actor without parts yields null.
Collider* Actor::PartAt(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < parts.size()) return parts[static_cast<size_t>(i)];
    return parts.empty() ? nullptr : parts.front();
}

PhysicsWorld::PhysicsWorld() {
    // Bullet's pools of contact manifolds and collision algorithms start at 4096 each, 4.4 MB
    // held from the first step; a city scene has a few hundred contacts at most. Past the pool
    // Bullet allocates one at a time, so a smaller pool changes no result.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    // The dispatcher takes the configuration, and the dynamics world takes all four objects as raw
    // pointers, so they are built in this order and must live as long as the world uses them.
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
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
    // Row a, bit b says whether layers a and b collide. Every bit starts set, so every layer meets
    // every other until IgnoreLayerCollision clears a pair.
    collide_.fill(0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() { Clear(); }

PhysicsWorld* PhysicsWorld::Current() {
    PhysicsModule* m = PhysicsModule::Current();
    return m ? &m->world() : nullptr;
}

int PhysicsWorld::MaskOf(int layer) const { return static_cast<int>(collide_[static_cast<size_t>(layer & 31)]); }

bool PhysicsWorld::LayersCollide(int a, int b) const { return (collide_[a & 31] >> (b & 31)) & 1u; }

// Keeps the table symmetric by writing both rows: ignoring 3 and 5 clears bit 5 of row 3 and bit 3
// of row 5. Layers outside 0 to 31 are refused, and a call that changes nothing returns before the
// costly re-adding.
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

// The actor's index is its slot in actors_, which DestroyActor needs for constant-time removal.
// Pointers to actors stay valid when the vector grows, because it holds them through unique_ptr.
Actor* PhysicsWorld::NewActor() {
    auto a = std::make_unique<Actor>();
    a->index = static_cast<int>(actors_.size());
    actors_.push_back(std::move(a));
    return actors_.back().get();
}

namespace {
// Works on bounding boxes alone, so a sleeping body close to the object but not touching it may be
// woken too. Returning true from process keeps the search going past the first match.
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

void PhysicsWorld::AddToWorld(Actor* a) {
    if (a->inWorld) return;
    btRigidBody* o = a->object.get();
    // An actor without a body takes its layer from its first part, so it must have at least one
    // part when it is added.
    a->layer = a->body ? a->body->gameObject()->layer : a->parts.front()->gameObject()->layer;
    a->layerBits = 1u << (a->layer & 31);
    // Collects the layers of all parts for the query filter, while Bullet collides the actor on
    // its own layer only. A body on layer 2 with a part on layer 5 gets bits 4 + 32 = 36, so a ray
    // masked to layer 5 still reaches it.
    for (Collider* c : a->parts) a->layerBits |= 1u << (c->gameObject()->layer & 31);
    world_->addRigidBody(o, 1 << (a->layer & 31), MaskOf(a->layer));
    // The choice of tree is stored because `moving` can change while the actor is in the world:
    // SyncColliders sets it before calling RemoveFromWorld, which must still look in the tree the
    // item was added to.
    a->queryStatic = !a->moving && !a->body;
    a->queryItem = a->queryStatic ? staticTree_.Add(a, true) : movingTree_.Add(a, false);
    if (a->body && !a->body->state().isKinematic) {
        // addRigidBody gives a dynamic body the gravity of the Bullet world, so the body's own
        // setting has to come after it. That also settles any pending gravity change, hence the
        // cleared flag.
        o->setGravity(Bt(a->body->state().useGravity ? gravity_ : Vec3::zero));
        a->body->state().changes &= ~RigidbodyState::GravityChanged;
    }
    a->inWorld = true;
    // Bullet skips pairs of a static object and a sleeping body: a trigger that appears round a
    // body at rest would never see it. Wake whatever its bounds touch so the entry is reported.
    if (a->trigger) WakeBodiesIn(*world_, o);
}

void PhysicsWorld::RemoveFromWorld(Actor* a) {
    if (!a->inWorld) return;
    (a->queryStatic ? staticTree_ : movingTree_).Remove(a->queryItem);
    a->queryItem = -1;
    world_->removeRigidBody(a->object.get());
    a->inWorld = false;
}

// Frees the actor, so `a` dangles afterwards. The colliders and the body lose their pointer to it
// only if they still point here; one already moved to another actor keeps its new link.
void PhysicsWorld::DestroyActor(Actor* a) {
    RemoveFromWorld(a);
    for (Collider* c : a->parts)
        if (c->actor_ == a) c->actor_ = nullptr;
    if (a->body && a->body->state().actor == a) a->body->state().actor = nullptr;
    int i = a->index;
    // The last actor takes the freed slot: destroying index 1 of five moves the actor at 4 to 1
    // and corrects its index before the pop.
    std::swap(actors_[static_cast<size_t>(i)], actors_.back());
    actors_[static_cast<size_t>(i)]->index = i;
    actors_.pop_back();
}

void PhysicsWorld::Clear() {
    // Bullet holds raw pointers to the bodies, so they leave its world before actors_.clear()
    // destroys them.
    for (auto& a : actors_) RemoveFromWorld(a.get());
    for (Collider* c : colliders_) {
        c->actor_ = nullptr;
        c->owner_ = nullptr;
        // An index of -1 marks a component as unregistered, so an Unregister that arrives after
        // Clear returns at once and leaves the emptied lists alone.
        c->index_ = -1;
        c->dirty_ = false;
    }
    for (Rigidbody* r : bodies_) {
        r->state().actor = nullptr;
        r->state().index = -1;
        r->state().dirty = false;
    }
    actors_.clear();
    staticTree_.Clear();
    movingTree_.Clear();
    colliders_.clear();
    bodies_.clear();
    dirtyColliders_.clear();
    dirtyBodies_.clear();
    pairs_.clear();
    pairIndex_.clear();
    known_.clear();
}

// The flag keeps a collider from being queued twice, however many changes arrive before the flush.
// Colliders that are not registered are ignored.
void PhysicsWorld::MarkDirty(Collider* c) {
    if (c->dirty_ || c->index_ < 0) return;
    c->dirty_ = true;
    dirtyColliders_.push_back(c);
}

void PhysicsWorld::MarkDirty(Rigidbody* r) {
    if (r->state().dirty || r->state().index < 0) return;
    r->state().dirty = true;
    dirtyBodies_.push_back(r);
}

void PhysicsWorld::Register(Collider* c) {
    if (c->index_ >= 0) return;
    c->index_ = static_cast<int>(colliders_.size());
    // The id stays with the collider while it is registered, unlike index_, which changes when
    // another collider leaves and this one fills its slot.
    c->id_ = nextId_++;
    colliders_.push_back(c);
    // Must follow the assignment of index_, since MarkDirty ignores a collider whose index is
    // negative.
    MarkDirty(c);
}

void PhysicsWorld::Unregister(Collider* c) {
    if (c->index_ < 0) return;
    RemovePairs(c);
    // A part of a rigid body is cut out and the body queued for rebuilding, as the other parts
    // live on. A collider with an actor of its own takes that actor with it.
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
        // The queue holds raw pointers, so the collider must leave it now or the next flush would
        // visit a component that may be gone.
        std::erase(dirtyColliders_, c);
        c->dirty_ = false;
    }
    int i = c->index_;
    colliders_[static_cast<size_t>(i)] = colliders_.back();
    // When the collider is itself the last entry this writes its old index back, so the -1 has to
    // be set after it.
    colliders_[static_cast<size_t>(i)]->index_ = i;
    colliders_.pop_back();
    c->index_ = -1;
}

void PhysicsWorld::Register(Rigidbody* r) {
    if (r->state().index >= 0) return;
    r->state().index = static_cast<int>(bodies_.size());
    bodies_.push_back(r);
    MarkDirty(r);
    // Colliders already in the world below this body may now belong to it.
    std::function<void(GameObject*)> visit = [&](GameObject* go) {
        // Marks every collider below, even those under a nested rigid body; PlaceCollider asks
        // FindOwner for the nearest one, so they end up with the right owner.
        for (auto* c : go->GetComponents<Collider>()) MarkDirty(c);
        for (Transform* child : go->transform()->children()) visit(child->gameObject());
    };
    visit(r->gameObject());
}

// The former parts are queued again, and at the next flush each joins a rigid body further up or
// becomes an actor of its own.
void PhysicsWorld::Unregister(Rigidbody* r) {
    if (r->state().index < 0) return;
    if (Actor* a = r->state().actor) {
        for (Collider* c : a->parts) {
            c->actor_ = nullptr;
            c->owner_ = nullptr;
            MarkDirty(c);
        }
        a->parts.clear();
        DestroyActor(a);
    }
    r->state().actor = nullptr;
    // Triggers name the body as owner but live in their own actors, so the loop over the parts did
    // not reach them. The actor's copy of the owner is cleared too, because the pair and query
    // filters compare it.
    for (Collider* c : colliders_)
        if (c->owner_ == r) {
            c->owner_ = nullptr;
            if (c->actor_ && !c->actor_->body) c->actor_->owner = nullptr;
            MarkDirty(c);
        }
    if (r->state().dirty) {
        std::erase(dirtyBodies_, r);
        r->state().dirty = false;
    }
    int i = r->state().index;
    bodies_[static_cast<size_t>(i)] = bodies_.back();
    bodies_[static_cast<size_t>(i)]->state().index = i;
    bodies_.pop_back();
    r->state().index = -1;
}

// The nearest registered rigid body wins, starting at the collider's own object and going up
// through the parents. Unregistered ones are passed over.
Rigidbody* PhysicsWorld::FindOwner(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (auto* r : t->gameObject()->GetComponents<Rigidbody>())
            if (r->state().index >= 0) return r;
    return nullptr;
}

void PhysicsWorld::EnsureShape(Collider* c, const Vector3& scale) {
    Collider::ShapeKey key = c->Key();
    if (c->shape_ && scale == c->seenScale_ && key == c->seenKey_) return;
    // Shapes are built from positive sizes: a scale of -2 becomes 2, and 0 becomes 0.0001.
    Vector3 s{std::max(std::fabs(scale.x), 1e-4f), std::max(std::fabs(scale.y), 1e-4f),
              std::max(std::fabs(scale.z), 1e-4f)};
    c->shape_ = c->BuildShape(s);
    c->shape_->setUserPointer(c);
    // Stores the scale as given, not the clamped one, because later comparisons use the raw value;
    // a flattened or mirrored collider would otherwise seem changed at every check.
    c->seenScale_ = scale;
    c->seenKey_ = key;
}

void PhysicsWorld::FlushDirty() {
    size_t before = actors_.size();
    while (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
        // The list is moved out first because placing a collider can queue more work. Colliders go
        // before bodies since PlaceCollider marks their owners, so one rebuild covers all the
        // parts of a body that changed together.
        auto colliders = std::move(dirtyColliders_);
        dirtyColliders_.clear();
        for (Collider* c : colliders) {
            // Cleared before the work, so that a change made during placement can queue the
            // collider again for the next round of the loop.
            c->dirty_ = false;
            if (c->index_ >= 0) PlaceCollider(c);
        }
        auto bodies = std::move(dirtyBodies_);
        dirtyBodies_.clear();
        for (Rigidbody* r : bodies) {
            r->state().dirty = false;
            if (r->state().index >= 0) RebuildBody(r);
        }
    }
    // Objects inserted one at a time leave a poor bounding-volume tree; after a large batch
    // (a scene, a generated city) rebuild it top-down, which makes long rays several times cheaper.
    if (actors_.size() >= before + 64) static_cast<btDbvtBroadphase*>(broadphase_.get())->optimize();
    movingTree_.MarkMoved();
}

void PhysicsWorld::PlaceCollider(Collider* c) {
    Rigidbody* owner = FindOwner(c);
    c->seenParent_ = c->transform()->parent();
    c->seenTrigger_ = c->isTrigger;
    // Solid colliders under a rigid body become parts of its actor, which RebuildBody handles once
    // the owner is marked. Triggers and colliders without an owner fall through and get an actor
    // of their own.
    if (!c->isTrigger && owner) {
        if (c->actor_ && !c->actor_->body) {
            DestroyActor(c->actor_);
        } else if (c->actor_ && c->actor_->body != owner) {
            DetachPart(c->actor_, c);
            // The old body is read through c->actor_, so the pointer is cleared only after that
            // body has been queued.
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
    // Set before BuildStandalone, which copies it into the new actor and treats an owned trigger
    // as moving from the start.
    c->owner_ = owner;
    BuildStandalone(c);
}

void PhysicsWorld::BuildStandalone(Collider* c) {
    if (c->actor_) DestroyActor(c->actor_);
    Vector3 pos, scale;
    Quaternion rot;
    WorldPose(c->transform(), pos, rot, scale);
    EnsureShape(c, scale);
    Actor* a = NewActor();
    a->parts = {c};
    a->owner = c->owner_;
    a->trigger = c->isTrigger;
    a->moving = c->owner_ != nullptr;
    // The centre is scaled here and rotated when the pose is set: centre (1,0,0) at scale 2 on an
    // unrotated object at (5,0,0) puts the shape at (7,0,0).
    a->offset = c->LocalCenter() * scale;
    a->lastPos = pos;
    a->lastRot = rot;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c->shape_.get());
    a->object = std::make_unique<btRigidBody>(info);
    a->object->setUserPointer(a);
    a->object->setWorldTransform(MakeTransform(pos + rot * a->offset, rot));
    a->object->setInterpolationWorldTransform(a->object->getWorldTransform());
    a->object->setFriction(c->friction);
    a->object->setRestitution(c->bounciness);
    if (a->trigger)
        a->object->setCollisionFlags(a->object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Comes before AddToWorld because Bullet looks at the static and kinematic flags when a body
    // is added.
    ApplyMotionType(a);
    c->actor_ = a;
    c->part_ = 0;
    AddToWorld(a);
}

void PhysicsWorld::ApplyMotionType(Actor* a) {
    btRigidBody* o = a->object.get();
    // Only the two motion flags are cleared, so a trigger keeps its no-contact-response flag.
    int flags =
        o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    bool dynamic = a->body && !a->body->state().isKinematic;
    if (dynamic) {
        o->setCollisionFlags(flags);
        // Forced because the plain setter does nothing on an object in DISABLE_DEACTIVATION, the
        // state a kinematic body is in before it turns dynamic.
        o->forceActivationState(ACTIVE_TAG);
        o->setDeactivationTime(0);
    } else if (a->moving || a->body) {
        o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    }
}

// Leaves c->actor_ as it is; the caller clears it and queues the body for rebuilding.
void PhysicsWorld::DetachPart(Actor* a, Collider* c) {
    auto it = std::find(a->parts.begin(), a->parts.end(), c);
    if (it == a->parts.end()) return;
    // Leave Bullet without a reference to the collider's shape right away; the body is rebuilt
    // properly (mass, centre) at the next flush.
    if (a->compound) {
        int i = static_cast<int>(it - a->parts.begin());
        // Bullet fills the gap with the last child, and parts is changed the same way so that
        // child indices still name the right collider: removing 1 from A, B, C, D gives A, D, C,
        // with D's part_ set to 1.
        a->compound->removeChildShapeByIndex(i);
        std::swap(a->parts[static_cast<size_t>(i)], a->parts.back());
        a->parts.pop_back();
        if (static_cast<size_t>(i) < a->parts.size()) a->parts[static_cast<size_t>(i)]->part_ = i;
    } else {
        bool was = a->inWorld;
        // The actor leaves the world around the shape change, so no pair or contact made for the
        // old shape remains. Re-adding it with no parts works only because a->body supplies the
        // layer.
        RemoveFromWorld(a);
        a->object->setCollisionShape(emptyShape_.get());
        a->parts.clear();
        if (was) AddToWorld(a);
    }
    if (a->inWorld) world_->updateSingleAabb(a->object.get());
    movingTree_.MarkMoved();
}

// The first flush places what was queued since the last one, the second applies what SyncColliders
// finds changed, so SyncBodies works on up-to-date bodies.
void PhysicsWorld::Sync(float dt) {
    Flush();
    SyncColliders(dt);
    Flush();
    SyncBodies(dt);
    movingTree_.MarkMoved();
}

void PhysicsWorld::SyncColliders(float dt) {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (c->dirty_) continue;
        // Either change can move the collider to another actor, so it goes through PlaceCollider
        // again. Its transform and shape need no check here.
        if (c->isTrigger != c->seenTrigger_ || c->transform()->parent() != c->seenParent_) {
            MarkDirty(c);
            continue;
        }
        Actor* a = c->actor_;
        if (!a) continue;
        if (a->body) {
            Vector3 p, s;
            Quaternion q;
            // The pose is taken relative to the body, so moving the whole body changes nothing
            // here. Only a part that shifts, turns, or changes size or shape within it causes a
            // rebuild.
            RelativePose(c->transform(), a->body->transform(), p, q, s);
            Vector3 bodyPos, bodyScale;
            Quaternion bodyRot;
            WorldPose(a->body->transform(), bodyPos, bodyRot, bodyScale);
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
            // The layer and mask are handed to Bullet only on adding, so a new layer takes effect
            // by removing the actor and adding it again.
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
            // Velocity comes from the distance moved: 0.1 units in a step of 0.02 s gives 5 units
            // per second. A step of zero length gives zero instead of dividing by it.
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
    if (g == gravity_) return;
    gravity_ = g;
    // Bodies are only flagged here, not woken or altered; AddToWorld clears the flag when it
    // applies the new value to a dynamic body.
    for (Rigidbody* r : bodies_) r->state().changes |= RigidbodyState::GravityChanged;
}

void PhysicsWorld::Step(float dt) {
    Sync(dt);
    // With zero substeps allowed, Bullet advances once by the whole dt instead of cutting it into
    // fixed slices and carrying a remainder over.
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    movingTree_.MarkMoved();
    // Comes last, so that contacts are reported once the results of the step have been written
    // back.
    Report();
}

// A kinematic body, or one that has no actor yet, counts as not sleeping.
bool PhysicsWorld::IsSleeping(const Rigidbody& r) const {
    return r.state().actor && !r.state().isKinematic &&
           r.state().actor->object->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(Rigidbody& r) {
    if (r.state().actor && !r.state().isKinematic) r.state().actor->object->activate(true);
}

void PhysicsWorld::Sleep(Rigidbody& r) {
    if (!r.state().actor || r.state().isKinematic) return;
    btRigidBody* o = r.state().actor->object.get();
    o->setLinearVelocity(btVector3(0, 0, 0));
    o->setAngularVelocity(btVector3(0, 0, 0));
    o->setActivationState(ISLAND_SLEEPING);
    r.state().velocity = r.state().angularVelocity = Vec3::zero;
    // A velocity set earlier but not yet applied is dropped; left pending, it could set the body
    // moving again after it was put to sleep.
    r.state().changes &= ~(RigidbodyState::VelocityChanged | RigidbodyState::AngularVelocityChanged);
}

// Kinematic bodies are left out, since ApplyMotionType keeps them active even at rest and they
// would inflate the count.
int PhysicsWorld::AwakeBodyCount() const {
    int n = 0;
    for (Rigidbody* r : bodies_)
        if (r->state().actor && !r->state().isKinematic && r->state().actor->object->isActive()) ++n;
    return n;
}
