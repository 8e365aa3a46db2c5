// Rigid bodies in the Bullet world: building a body from its colliders, applying what its setters
// changed before each step, and writing its pose back after it.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/physics/PhysicsGlue.h"
#include "platform/physics/PhysicsWorld.h"

using namespace physics_detail;

// Collects the colliders again, builds one shape from them and sets up the Bullet body around it,
// creating the body on first use. Motion survives a rebuild because the velocities are read before
// anything changes and put back at the end. The body is out of the world while its shape, mass and
// motion type change.
void PhysicsWorld::RebuildBody(Rigidbody* r) {
    RigidbodyState& s = r->state();
    Actor* a = s.actor;
    bool fresh = !a || !a->object;
    Vector3 keepVelocity{0, 0, 0}, keepAngular{0, 0, 0};
    if (!a) {
        a = NewActor();
        a->body = r;
        a->owner = r;
        s.actor = a;
    }
    // A new body starts from the velocities stored in its state, where angular velocity is in
    // degrees per second; an existing one continues with Bullet's own values, already in radians.
    if (fresh) {
        keepVelocity = s.velocity;
        keepAngular = s.angularVelocity * Mathf::Deg2Rad;
    } else {
        keepVelocity = Glm(a->object->getLinearVelocity());
        keepAngular = Glm(a->object->getAngularVelocity());
    }
    RemoveFromWorld(a);

    std::vector<Collider*> parts = GatherParts(r);
    // Has to run before a->parts is replaced, since it compares the old list with the new one.
    ReleaseParts(a, parts);
    Vector3 bodyPos, bodyScale;
    Quaternion bodyRot;
    WorldPose(r->transform(), bodyPos, bodyRot, bodyScale);
    a->parts = std::move(parts);
    Vector3 com = AdoptParts(a, bodyScale);
    btCollisionShape* shape = BuildBodyShape(a, bodyScale, com);

    if (!a->object) {
        // Mass 0 is a placeholder until ApplyMass, which needs the shape to be in place.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        a->object = std::make_unique<btRigidBody>(info);
        a->object->setUserPointer(a);
        // Keeps Bullet from giving the body the world's gravity, so that useGravity can be decided
        // per body.
        a->object->setFlags(a->object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        a->object->setSleepingThresholds(0.1f, 0.1f);
    } else {
        // BuildBodyShape has already freed the previous compound, so the body must get its new
        // shape before anything else uses it.
        a->object->setCollisionShape(shape);
    }
    btRigidBody* o = a->object.get();
    // Bullet's origin is the centre of mass, not the object's origin. With the object at (0, 5,
    // 0), turned 90 degrees about z, an offset of (1, 0, 0) puts the Bullet body at (0, 6, 0).
    // WriteBack reverses this.
    o->setWorldTransform(MakeTransform(bodyPos + bodyRot * a->offset, bodyRot));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    // Recorded so that ApplyPose doesn't take this placement for a move made by code.
    a->lastPos = bodyPos;
    a->lastRot = bodyRot;
    a->moving = true;
    if (!a->parts.empty()) {
        o->setFriction(a->parts[0]->friction);
        o->setRestitution(a->parts[0]->bounciness);
    }

    ApplyMass(a);
    if (!s.isKinematic) {
        o->setLinearVelocity(Bt(keepVelocity));
        o->setAngularVelocity(Bt(keepAngular));
        ApplyContinuousDetection(a);
    }
    ApplyMotionType(a);
    // The next SyncBodies then sets factors and damping on a new body, and masks the velocities
    // restored above on frozen axes.
    s.changes |= RigidbodyState::ConstraintsChanged | RigidbodyState::DampingChanged;
    AddToWorld(a);
    world_->updateSingleAabb(o);
}

std::vector<Collider*> PhysicsWorld::GatherParts(Rigidbody* r) {
    // The body's solid colliders are on its object and on children without a body of their own;
    // its triggers stay separate actors, placed again so that they know their new owner.
    std::vector<Collider*> parts;
    // Goes depth first from the body's own object. The order counts: the first collider found
    // supplies the friction and bounciness of the whole body.
    std::function<void(GameObject*)> visit = [&](GameObject* go) {
        for (auto* c : go->GetComponents<Collider>()) {
            // A negative index marks a collider that is not attached to the world.
            if (c->index_ < 0) continue;
            if (c->isTrigger) {
                // Triggers that already know this owner are left alone, so a rebuild doesn't cause
                // needless work for them.
                if (c->owner_ != r) MarkDirty(c);
            } else {
                parts.push_back(c);
            }
        }
        for (Transform* child : go->transform()->children()) {
            // An attached body on a child claims that child's whole subtree; a body with a
            // negative index doesn't, and its colliders count as parts here.
            bool ownBody = false;
            for (auto* other : child->gameObject()->GetComponents<Rigidbody>())
                if (other->state().index >= 0) ownBody = true;
            if (!ownBody) visit(child->gameObject());
        }
    };
    visit(r->gameObject());
    return parts;
}

void PhysicsWorld::ReleaseParts(Actor* a, const std::vector<Collider*>& keep) {
    // A dropped collider is marked dirty so that it gets a new place. One that already points to
    // another actor has been taken over and is left as it is.
    for (Collider* old : a->parts)
        if (old->actor_ == a && std::find(keep.begin(), keep.end(), old) == keep.end()) {
            old->actor_ = nullptr;
            MarkDirty(old);
        }
}

// Makes this actor the owner of its parts, taking them from other actors if needed, and returns
// their centre of mass weighted by volume. Volumes 1 and 3 centred at x = 0 and x = 4 give (0 * 1
// + 4 * 3) / 4 = 3.
Vector3 PhysicsWorld::AdoptParts(Actor* a, const Vector3& bodyScale) {
    Rigidbody* r = a->body;
    Vector3 com{0, 0, 0};
    float totalVolume = 0;
    for (size_t i = 0; i < a->parts.size(); ++i) {
        Collider* c = a->parts[i];
        if (c->actor_ && c->actor_ != a) {
            // A part taken from another body leaves that body in need of a rebuild; an actor
            // without a body existed for this collider alone and goes away.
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
        // GatherParts let no triggers through, so this is the state of each part here.
        c->seenTrigger_ = false;
        Vector3 p, s;
        Quaternion q;
        RelativePose(c->transform(), r->transform(), p, q, s);
        Vector3 worldScale = s * bodyScale;
        EnsureShape(c, worldScale);
        c->relPos_ = p;
        c->relRot_ = q;
        // The result is in world-sized units along the body's axes, relative to its origin. With p
        // = (1, 0, 0), a local centre of (0, 1, 0), no turn, s = 1 and a body scale of 2 it is (2,
        // 2, 0).
        Vector3 centre = bodyScale * (p + q * (s * c->LocalCenter()));
        // The floor gives flat shapes a little weight, so the total is zero only when there are no
        // parts.
        float v = std::max(c->Volume(worldScale), 1e-9f);
        com += centre * v;
        totalVolume += v;
    }
    return totalVolume > 0 ? com / totalVolume : com;
}

// Returns the shape for the body and sets a->offset to where that shape's origin lies relative to
// the object. The pointer is borrowed: from the world's empty shape, a collider or the actor's
// compound.
btCollisionShape* PhysicsWorld::BuildBodyShape(Actor* a, const Vector3& bodyScale, const Vector3& com) {
    const Transform* top = a->body->transform();
    a->compound.reset();
    a->offset = Vec3::zero;
    // ApplyMass and ApplyContinuousDetection recognise a body without colliders by this very
    // pointer.
    if (a->parts.empty()) return emptyShape_.get();
    // One collider that is not turned against the body is used as it is, offset to its centre.
    if (a->parts.size() == 1 && std::fabs(std::fabs(a->parts[0]->relRot_.w) - 1.0f) < 1e-6f) {
        // A quaternion and its negative are the same rotation, which is why w near -1 was accepted
        // as well as w near 1.
        Collider* c = a->parts[0];
        Vector3 p, s;
        Quaternion q;
        RelativePose(c->transform(), top, p, q, s);
        a->offset = bodyScale * (p + q * (s * c->LocalCenter()));
        return c->shape_.get();
    }
    a->offset = com;
    a->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(a->parts.size()));
    // Children are added in the order of a->parts, so a child's index in the compound equals its
    // collider's part_.
    for (Collider* c : a->parts) {
        Vector3 p, s;
        Quaternion q;
        RelativePose(c->transform(), top, p, q, s);
        // Must stay the same formula as in AdoptParts, or the children would no longer balance
        // around the centre of mass.
        Vector3 centre = bodyScale * (p + q * (s * c->LocalCenter()));
        // Shifts the children so that the compound's origin is the centre of mass: centres at x =
        // 0 and x = 4 with com at 3 end up at -3 and 1.
        a->compound->addChildShape(MakeTransform(centre - com, q), c->shape_.get());
    }
    return a->compound.get();
}

void PhysicsWorld::ApplyMass(Actor* a) {
    RigidbodyState& s = a->body->state();
    btRigidBody* o = a->object.get();
    s.changes &= ~(RigidbodyState::KinematicChanged | RigidbodyState::MassChanged);
    if (s.isKinematic) {
        // Zero mass makes the body immovable to the solver, as a kinematic body has to be.
        o->setMassProps(0, btVector3(0, 0, 0));
    } else {
        // A mass of zero or less would turn a dynamic body into an immovable one, hence the floor.
        float m = std::max(s.mass, 1e-7f);
        btVector3 inertia(0, 0, 0);
        // A body without colliders has no shape to take its inertia from; it still has to turn
        // under torque rather than be locked (a zero inertia means "cannot turn" to Bullet).
        if (o->getCollisionShape() != emptyShape_.get()) {
            o->getCollisionShape()->calculateLocalInertia(m, inertia);
        } else {
            inertia = btVector3(1, 1, 1) * (0.1f * m);
        }
        o->setMassProps(m, inertia);
    }
    // setMassProps changes the local inertia alone; the world-space tensor has to be brought up to
    // date from it.
    o->updateInertiaTensor();
}

void PhysicsWorld::ApplyContinuousDetection(Actor* a) {
    btRigidBody* o = a->object.get();
    const btCollisionShape* shape = o->getCollisionShape();
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    // Half the thinnest side, but at least 0.01. For a box of 1 x 0.2 x 2 that is 0.1: sweeping
    // starts when a step moves it further than 0.1, using a sphere of radius 0.08. A threshold of
    // 0 turns sweeping off.
    float minExtent = std::max(0.01f, 0.5f * std::min({hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()}));
    // Fast bodies sweep between steps instead of passing through thin geometry.
    bool solid = shape != emptyShape_.get();
    o->setCcdMotionThreshold(solid ? minExtent : 0.0f);
    o->setCcdSweptSphereRadius(solid ? minExtent * 0.8f : 0.0f);
}

// Hands each body's pending changes to Bullet. Mass comes before gravity because Bullet converts
// gravity to a force with the current mass, and constraints come before forces because ApplyForces
// multiplies by the factors set there.
void PhysicsWorld::SyncBodies(float dt) {
    // Damping per step depends on the step's length.
    if (dt > 0 && dt != dampingDt_) {
        dampingDt_ = dt;
        for (Rigidbody* r : bodies_) r->state().changes |= RigidbodyState::DampingChanged;
    }
    for (Rigidbody* r : bodies_) {
        Actor* a = r->state().actor;
        if (!a) continue;
        bool wake = ApplyMotionChange(a);
        // Bullet takes the collision filter when a body is added, so a new layer needs a removal
        // and a fresh add.
        if (r->gameObject()->layer != a->layer) {
            RemoveFromWorld(a);
            AddToWorld(a);
        }
        // Uses |= rather than || so that the call also runs when the body is already due to wake.
        wake |= ApplyGravityAndDamping(a, dt);
        ApplyConstraints(a);
        ApplySurface(a);
        wake |= ApplyPose(a, dt);
        ApplyForces(a, dt, wake);
    }
}

bool PhysicsWorld::ApplyMotionChange(Actor* a) {
    RigidbodyState& s = a->body->state();
    // A kinematic body has no mass of its own: a new mass waits until it is dynamic again.
    if (!(s.changes & RigidbodyState::KinematicChanged) &&
        (s.isKinematic || !(s.changes & RigidbodyState::MassChanged)))
        return false;
    btRigidBody* o = a->object.get();
    // Bullet sorts bodies by static or moving when they are added, so the mass must change outside
    // the world.
    RemoveFromWorld(a);
    ApplyMass(a);
    if (s.isKinematic) {
        o->setLinearVelocity(btVector3(0, 0, 0));
        o->setAngularVelocity(btVector3(0, 0, 0));
    }
    ApplyMotionType(a);
    AddToWorld(a);
    return true;
}

bool PhysicsWorld::ApplyGravityAndDamping(Actor* a, float dt) {
    RigidbodyState& s = a->body->state();
    btRigidBody* o = a->object.get();
    bool wake = false;
    if (!s.isKinematic) {
        if (s.changes & RigidbodyState::GravityChanged) {
            o->setGravity(Bt(s.useGravity ? gravity_ : Vec3::zero));
            wake = true;
        }
        if (dt > 0 && (s.changes & RigidbodyState::DampingChanged)) {
            // Bullet scales velocity by (1 - d)^dt per step; pick d so that one step of dt
            // scales it by max(0, 1 - drag * dt).
            auto toBullet = [dt](float drag) {
                // Drag 2 with dt = 0.02 keeps 0.96 of the velocity, so d = 1 - 0.96^50, about
                // 0.87. From drag 50 upwards keep is 0 and the body stops within one step.
                float keep = std::max(0.0f, 1.0f - drag * dt);
                return 1.0f - std::pow(keep, 1.0f / dt);
            };
            o->setDamping(toBullet(std::max(0.0f, s.drag)), toBullet(std::max(0.0f, s.angularDrag)));
            // Cleared in this branch only: with dt = 0 or on a kinematic body the change stays
            // pending.
            s.changes &= ~RigidbodyState::DampingChanged;
        }
    }
    // A kinematic body takes its gravity from AddToWorld when it turns dynamic.
    s.changes &= ~RigidbodyState::GravityChanged;
    return wake;
}

void PhysicsWorld::ApplyConstraints(Actor* a) {
    RigidbodyState& s = a->body->state();
    if (!(s.changes & RigidbodyState::ConstraintsChanged)) return;
    btRigidBody* o = a->object.get();
    auto free = [&](RigidbodyConstraints f) { return HasFlag(s.constraints, f) ? 0.0f : 1.0f; };
    o->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                 free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
    btVector3 af(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                 free(RigidbodyConstraints::FreezeRotationZ));
    o->setAngularFactor(af);
    // The factors limit later changes but don't touch the present velocity, so motion along a
    // newly frozen axis is removed here.
    o->setAngularVelocity(o->getAngularVelocity() * af);
    o->setLinearVelocity(o->getLinearVelocity() * o->getLinearFactor());
    s.changes &= ~RigidbodyState::ConstraintsChanged;
}

void PhysicsWorld::ApplySurface(Actor* a) {
    if (a->parts.empty()) return;
    btRigidBody* o = a->object.get();
    // Friction and bounciness are plain public fields that raise no change flag, so they are
    // compared on every sync.
    if (o->getFriction() != a->parts[0]->friction) o->setFriction(a->parts[0]->friction);
    if (o->getRestitution() != a->parts[0]->bounciness) o->setRestitution(a->parts[0]->bounciness);
}

// Handles two sources of movement: a transform changed directly, and a requested movePosition or
// moveRotation, which wins when both are present. Returns whether the body was placed anew.
bool PhysicsWorld::ApplyPose(Actor* a, float dt) {
    RigidbodyState& s = a->body->state();
    btRigidBody* o = a->object.get();
    Vector3 pos, scale;
    Quaternion rot;
    WorldPose(a->body->transform(), pos, rot, scale);
    bool moved = false;
    // The exact comparison works because WriteBack stores the pose as read back from the
    // transform, rounding included.
    if (pos != a->lastPos || rot != a->lastRot) {
        o->setWorldTransform(MakeTransform(pos + rot * a->offset, rot));
        // Moving the interpolation pose along keeps Bullet from deriving a velocity from this
        // jump.
        o->setInterpolationWorldTransform(o->getWorldTransform());
        a->reportVelocity = dt > 0 ? (pos - a->lastPos) / dt : Vec3::zero;
        a->lastPos = pos;
        a->lastRot = rot;
        moved = true;
    } else {
        a->reportVelocity = Vec3::zero;
    }
    if (s.movePosition || s.moveRotation) {
        // If just one half was requested, the other keeps its current value. lastPos stays
        // untouched; WriteBack updates it after the step.
        Vector3 tp = s.movePosition.value_or(pos);
        Quaternion tq = s.moveRotation.value_or(rot);
        o->setWorldTransform(MakeTransform(tp + tq * a->offset, tq));
        // A dynamic body is placed; a kinematic one keeps its previous interpolation pose
        // so that Bullet gives it the velocity of the move.
        if (!s.isKinematic) o->setInterpolationWorldTransform(o->getWorldTransform());
        moved = true;
    }
    if (moved) world_->updateSingleAabb(o);
    return moved;
}

// Applies velocities that were set first and then adds to them, so a force or impulse from the
// same step isn't overwritten. Bullet masks forces and impulses with the factors itself; direct
// velocity changes have to be masked here.
void PhysicsWorld::ApplyForces(Actor* a, float dt, bool wake) {
    RigidbodyState& s = a->body->state();
    btRigidBody* o = a->object.get();
    if (!s.isKinematic) {
        if (s.changes & RigidbodyState::VelocityChanged) {
            o->setLinearVelocity(Bt(s.velocity) * o->getLinearFactor());
            wake = true;
        }
        if (s.changes & RigidbodyState::AngularVelocityChanged) {
            o->setAngularVelocity(Bt(s.angularVelocity * Mathf::Deg2Rad) * o->getAngularFactor());
            wake = true;
        }
        if (s.force != Vec3::zero || s.torque != Vec3::zero) {
            o->applyCentralForce(Bt(s.force));
            o->applyTorque(Bt(s.torque));
            wake = true;
        }
        if (s.impulse != Vec3::zero || s.angularImpulse != Vec3::zero) {
            o->applyCentralImpulse(Bt(s.impulse));
            o->applyTorqueImpulse(Bt(s.angularImpulse));
            wake = true;
        }
        if (s.accel != Vec3::zero || s.deltaV != Vec3::zero) {
            // Mass plays no part: accel 10 with dt = 0.02 and deltaV 1 adds 1.2.
            o->setLinearVelocity(o->getLinearVelocity() + Bt(s.accel * dt + s.deltaV) * o->getLinearFactor());
            wake = true;
        }
        if (s.angularAccel != Vec3::zero || s.angularDeltaV != Vec3::zero) {
            Vector3 dw = (s.angularAccel * dt + s.angularDeltaV) * Mathf::Deg2Rad;
            o->setAngularVelocity(o->getAngularVelocity() + Bt(dw) * o->getAngularFactor());
            wake = true;
        }
        // Setting a velocity or force doesn't wake a sleeping body in Bullet, and a sleeping one
        // would not move.
        if (wake) o->activate(true);
        // Taken before the solver runs, because BuildCollisions needs the speed at which bodies
        // met, not the one after the bounce.
        s.preStepVelocity = Glm(o->getLinearVelocity());
    }
    // Cleared for kinematic bodies too, so forces don't pile up and strike when the body turns
    // dynamic.
    s.force = s.accel = s.impulse = s.deltaV = Vec3::zero;
    s.torque = s.angularAccel = s.angularImpulse = s.angularDeltaV = Vec3::zero;
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* r : bodies_) {
        RigidbodyState& s = r->state();
        Actor* a = s.actor;
        if (!a) continue;
        btRigidBody* o = a->object.get();
        // A dynamic body writes its transform while awake, a kinematic one only when a move was
        // requested; otherwise the transform already holds the pose.
        bool write = s.isKinematic ? s.movePosition.has_value() || s.moveRotation.has_value() : o->isActive();
        s.movePosition.reset();
        s.moveRotation.reset();
        if (write) {
            const btTransform& t = o->getWorldTransform();
            Quaternion rot = glm::normalize(Glm(t.getRotation()));
            // Frozen rotation stays bit for bit what the transform had.
            if (HasFlag(s.constraints, RigidbodyConstraints::FreezeRotation) && !s.isKinematic) rot = a->lastRot;
            // Goes from the centre of mass back to the object's origin: (0, 6, 0) minus a turned
            // offset of (0, 1, 0) gives (0, 5, 0).
            Vector3 pos = Glm(t.getOrigin()) - rot * a->offset;
            WriteTransform(r->transform(), pos, rot);
            Vector3 scale;
            // Read back rather than copied from pos and rot, since a tiny difference would look
            // like a move to ApplyPose in the next step.
            WorldPose(r->transform(), a->lastPos, a->lastRot, scale);
            if (!s.isKinematic) world_->updateSingleAabb(o);
        }
        s.velocity = Glm(o->getLinearVelocity());
        s.angularVelocity = Glm(o->getAngularVelocity()) * Mathf::Rad2Deg;
        // The state now mirrors Bullet; a flag left set would apply these values again as if they
        // had been assigned.
        s.changes &= ~(RigidbodyState::VelocityChanged | RigidbodyState::AngularVelocityChanged);
    }
}
