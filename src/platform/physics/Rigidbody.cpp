#include "platform/physics/Rigidbody.h"

#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"

Rigidbody::Rigidbody() = default;

// Each setter notes what changed; the world applies exactly that at the next fixed step.
void Rigidbody::SetMass(float kilograms) {
    if (kilograms == state_.mass) return;
    state_.mass = kilograms;
    state_.changes |= RigidbodyState::MassChanged;
}

void Rigidbody::SetDrag(float drag) {
    if (drag == state_.drag) return;
    state_.drag = drag;
    state_.changes |= RigidbodyState::DampingChanged;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (drag == state_.angularDrag) return;
    state_.angularDrag = drag;
    state_.changes |= RigidbodyState::DampingChanged;
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == state_.useGravity) return;
    state_.useGravity = on;
    state_.changes |= RigidbodyState::GravityChanged;
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == state_.isKinematic) return;
    state_.isKinematic = on;
    state_.changes ^= RigidbodyState::KinematicChanged;
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    if (c == state_.constraints) return;
    state_.constraints = c;
    state_.changes |= RigidbodyState::ConstraintsChanged;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (v == state_.velocity) return;
    state_.velocity = v;
    state_.changes |= RigidbodyState::VelocityChanged;
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    if (v == state_.angularVelocity) return;
    state_.angularVelocity = v;
    state_.changes |= RigidbodyState::AngularVelocityChanged;
}

Rigidbody::~Rigidbody() {
    if (state_.index >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(this);
}

void Rigidbody::OnActivated() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void Rigidbody::OnDeactivated() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(this);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetPosition(const Vector3& p) { transform()->SetPosition(p); }
void Rigidbody::SetRotation(const Quaternion& q) { transform()->SetRotation(q); }
void Rigidbody::MovePosition(const Vector3& p) { state_.movePosition = p; }
void Rigidbody::MoveRotation(const Quaternion& q) { state_.moveRotation = glm::normalize(q); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            state_.force += force;
            break;
        case ForceMode::Acceleration:
            state_.accel += force;
            break;
        case ForceMode::Impulse:
            state_.impulse += force;
            break;
        case ForceMode::VelocityChange:
            state_.deltaV += force;
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            state_.torque += torque;
            break;
        case ForceMode::Acceleration:
            state_.angularAccel += torque;
            break;
        case ForceMode::Impulse:
            state_.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            state_.angularDeltaV += torque;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    AddForce(force, mode);
    // The mass-free modes act like a force of mass times the vector at that point.
    bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    Vector3 lever = glm::cross(position - worldCenterOfMass(), massFree ? force * state_.mass : force);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        state_.torque += lever;
    } else {
        state_.angularImpulse += lever;
    }
}

Vector3 Rigidbody::centerOfMass() const { return state_.actor ? state_.actor->offset : Vec3::zero; }

Vector3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass(); }

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return state_.velocity + glm::cross(state_.angularVelocity * Mathf::Deg2Rad, worldPoint - worldCenterOfMass());
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->WakeUp(*this);
}

void Rigidbody::Sleep() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Sleep(*this);
}

void Rigidbody::Register(TypeRegistry& r) {
    r.Enum<ForceMode>({"Force", "Acceleration", "Impulse", "VelocityChange"});
    // Written "FreezeRotation", "FreezePositionY|FreezeRotation" or ["FreezePositionX", "FreezePositionZ"].
    using C = RigidbodyConstraints;
    auto flag = [](const char* name, C c) { return std::pair<std::string, int>(name, static_cast<int>(c)); };
    r.Flags<C>({flag("None", C::None), flag("FreezePositionX", C::FreezePositionX),
                flag("FreezePositionY", C::FreezePositionY), flag("FreezePositionZ", C::FreezePositionZ),
                flag("FreezeRotationX", C::FreezeRotationX), flag("FreezeRotationY", C::FreezeRotationY),
                flag("FreezeRotationZ", C::FreezeRotationZ), flag("FreezePosition", C::FreezePosition),
                flag("FreezeRotation", C::FreezeRotation), flag("FreezeAll", C::FreezeAll)});
    r.Type<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Field("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Field("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Field("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Field("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Field("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints)
        .Field("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .State("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
        .Property("position", &Rigidbody::position)
        .Op("WakeUp", &Rigidbody::WakeUp)
        .Op("Sleep", &Rigidbody::Sleep);
}
