// Contacts and triggers after each step: which collider pairs touch, which of them are new or
// gone, and the callbacks that tell both sides.
#include <functional>

#include "platform/physics/PhysicsGlue.h"
#include "platform/physics/PhysicsWorld.h"

using namespace physics_detail;

namespace {
// Puts the smaller id in the upper half, so both orders give one key: 7 and 3, like 3 and 7,
// become (3 << 32) | 7.
uint64_t PairKey(uint32_t ida, uint32_t idb) {
    return ida < idb ? (static_cast<uint64_t>(ida) << 32) | idb : (static_cast<uint64_t>(idb) << 32) | ida;
}

// Calls the behaviours on the collider's object and, if it is a different one, on its rigid body's
// object. Targets are collected first because a callback may add or remove components during the
// loop, and each is tested again just before its call.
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
}  // namespace

// One callback to one side of a pair. `record` is an index into pairs_, or -1 for Exit, which has
// no record in this step; selfIsA tells whether `self` is the record's `a`, which decides the sign
// of normals and impulse.
struct PhysicsWorld::ContactEvent {
    enum Kind { Enter, Stay, Exit, Collide } kind;
    Ref<Collider> self, other;
    int record;
    bool selfIsA;
};

// The order is fixed: gathering compares with the pairs of the last step, queueing then replaces
// those, and callbacks come last. `events` and `collisions` run in parallel, so one index serves
// both.
void PhysicsWorld::Report() {
    GatherContacts();
    std::vector<ContactEvent> events = QueueContactEvents();
    if (events.empty()) return;
    std::vector<Collision> collisions = BuildCollisions(events);
    DeliverContactEvents(events, collisions);
}

void PhysicsWorld::GatherContacts() {
    pairs_.clear();
    pairIndex_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
        int points = man->getNumContacts();
        // A manifold without points means that just the bounding boxes meet.
        if (points == 0) continue;
        Actor* a0 = ActorOf(man->getBody0());
        Actor* a1 = ActorOf(man->getBody1());
        if (!a0 || !a1) continue;
        bool trigger = a0->trigger || a1->trigger;
        for (int p = 0; p < points; ++p) {
            btManifoldPoint& pt = man->getContactPoint(p);
            float d = pt.getDistance();
            // Triggers need a real touch or overlap, while solid pairs count as touching up to
            // kContactOffset apart.
            if (trigger ? d > 0.0f : d > kContactOffset) continue;
            Collider* c0 = ResolvePart(a0, pt.m_index0);
            Collider* c1 = ResolvePart(a1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            uint64_t key = PairKey(c0->id_, c1->id_);
            // Keeps one record per collider pair even when its points are spread over several
            // manifolds; later points find the existing record.
            auto [it, inserted] = pairIndex_.try_emplace(key, pairs_.size());
            if (inserted) {
                bool entered = known_.find(key) == known_.end();
                pairs_.push_back({key, c0, c1, trigger, entered, {}, {}});
            }
            PairRecord& rec = pairs_[it->second];
            // Details are needed for OnCollisionEnter alone, so triggers and solid pairs that were
            // already touching skip them.
            if (rec.trigger || !rec.entered) continue;
            // Contact data is kept from the side of rec.a: its normal points towards rec.a.
            bool flipped = rec.a != c0;
            // Bullet's normal points from its second body to its first. That suits a record whose
            // `a` is c0; if the pair was first seen the other way round, the sign is turned.
            Vector3 normal = Glm(pt.m_normalWorldOnB) * (flipped ? -1.0f : 1.0f);
            Vector3 point = (Glm(pt.getPositionWorldOnA()) + Glm(pt.getPositionWorldOnB())) * 0.5f;
            rec.contacts.push_back({point, normal, d, rec.a, rec.b});
            rec.impulse += normal * pt.getAppliedImpulse();
        }
    }
}

std::vector<PhysicsWorld::ContactEvent> PhysicsWorld::QueueContactEvents() {
    // Each pair is told to both sides; trigger pairs seen last step and not this one leave.
    std::vector<ContactEvent> events;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        PairRecord& rec = pairs_[i];
        if (rec.trigger) {
            ContactEvent::Kind k = rec.entered ? ContactEvent::Enter : ContactEvent::Stay;
            events.push_back({k, rec.a, rec.b, static_cast<int>(i), true});
            events.push_back({k, rec.b, rec.a, static_cast<int>(i), false});
        } else if (rec.entered) {
            events.push_back({ContactEvent::Collide, rec.a, rec.b, static_cast<int>(i), true});
            events.push_back({ContactEvent::Collide, rec.b, rec.a, static_cast<int>(i), false});
        }
    }
    // known_ still holds the last step's pairs here, so this has to come before the clear. Solid
    // pairs that part produce no event.
    for (auto& [key, known] : known_) {
        if (!known.trigger || pairIndex_.count(key)) continue;
        events.push_back({ContactEvent::Exit, known.a, known.b, -1, true});
        events.push_back({ContactEvent::Exit, known.b, known.a, -1, false});
    }
    known_.clear();
    // Done before the callbacks run, so whatever RemovePairs drops during delivery is not put back
    // afterwards.
    for (auto& rec : pairs_) known_[rec.key] = {rec.a, rec.b, rec.trigger};
    return events;
}

// Returns one entry per event, left at its defaults for trigger events, so that the indices match.
// Both sides of a pair are built from the same record with opposite signs.
std::vector<Collision> PhysicsWorld::BuildCollisions(const std::vector<ContactEvent>& events) {
    auto velocityOf = [](Collider* c) {
        Actor* a = c->actor_;
        if (!a) return Vec3::zero;
        // The solver has already changed a dynamic body's velocity by now, so the one saved by
        // ApplyForces is used.
        if (a->body && !a->body->state().isKinematic) return a->body->state().preStepVelocity;
        if (a->body) return Glm(a->object->getLinearVelocity());
        // Without a body the velocity comes from how far the collider was moved.
        return a->reportVelocity;
    };
    std::vector<Collision> collisions(events.size());
    for (size_t e = 0; e < events.size(); ++e) {
        const ContactEvent& ev = events[e];
        if (ev.kind != ContactEvent::Collide) continue;
        PairRecord& rec = pairs_[static_cast<size_t>(ev.record)];
        Collider* self = ev.self.get();
        Collider* other = ev.other.get();
        Collision& col = collisions[e];
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = other->gameObject();
        col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
        // If self falls at (0, -5, 0) onto something at rest, the result is (0, 5, 0): the other
        // side seen from self.
        col.relativeVelocity = velocityOf(other) - velocityOf(self);
        col.impulse = ev.selfIsA ? rec.impulse : -rec.impulse;
        for (const ContactPoint& cp : rec.contacts) {
            ContactPoint mine = cp;
            if (!ev.selfIsA) mine.normal = -cp.normal;
            mine.thisCollider = self;
            mine.otherCollider = other;
            col.contacts.push_back(mine);
        }
    }
    return collisions;
}

void PhysicsWorld::DeliverContactEvents(const std::vector<ContactEvent>& events, std::vector<Collision>& collisions) {
    // Collision data was built before any callback runs: callbacks may change the world.
    for (size_t e = 0; e < events.size(); ++e) {
        const ContactEvent& ev = events[e];
        Collider* self = ev.self.get();
        Collider* other = ev.other.get();
        // An earlier callback may have destroyed or detached either side; its remaining events are
        // dropped, Exit included.
        if (!self || !other || self->index_ < 0 || other->index_ < 0) continue;
        switch (ev.kind) {
            case ContactEvent::Enter:
                Notify(self, [&](Behaviour& b) { b.OnTriggerEnter(*other); });
                break;
            case ContactEvent::Stay:
                Notify(self, [&](Behaviour& b) { b.OnTriggerStay(*other); });
                break;
            case ContactEvent::Exit:
                Notify(self, [&](Behaviour& b) { b.OnTriggerExit(*other); });
                break;
            case ContactEvent::Collide: {
                Collision& col = collisions[e];
                Notify(self, [&](Behaviour& b) { b.OnCollisionEnter(col); });
                break;
            }
        }
    }
}

// Forgets the pairs of this collider: its trigger pairs give no Exit at the next report, and a
// pair that touches again later counts as newly entered.
void PhysicsWorld::RemovePairs(const Collider* c) {
    std::erase_if(known_, [c](const auto& kv) { return kv.second.a == c || kv.second.b == c; });
}
