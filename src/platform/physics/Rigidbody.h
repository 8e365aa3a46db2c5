#pragma once
#include <optional>

#include "platform/core/Object.h"

struct RaycastHit;

/// How AddForce and its variants treat the vector they are given.
enum class ForceMode {
    /// Newtons, applied over the next fixed step (mass matters).
    Force,
    /// Metres per second squared over the next fixed step (mass ignored).
    Acceleration,
    /// Newton-seconds, applied at once (mass matters).
    Impulse,
    /// Metres per second, applied at once (mass ignored).
    VelocityChange,
};

/// Axes a rigid body may not move along or turn about, as bit flags.
enum class RigidbodyConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

/// What a rigid body holds for the physics world: its settings, the forces and moves waiting
/// for the next fixed step, and the world's bookkeeping. Game code goes through Rigidbody's
/// setters, which note each change so that the world applies only what changed.
struct RigidbodyState {
    /// What the setters changed since the world last applied it.
    enum Change : unsigned {
        KinematicChanged = 1,
        MassChanged = 2,
        DampingChanged = 4,
        GravityChanged = 8,
        ConstraintsChanged = 16,
        VelocityChanged = 32,
        AngularVelocityChanged = 64,
    };
    unsigned changes = 0;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};

    /// Accumulated since the last step, by force mode.
    Vector3 force{0, 0, 0}, accel{0, 0, 0}, impulse{0, 0, 0}, deltaV{0, 0, 0};
    Vector3 torque{0, 0, 0}, angularAccel{0, 0, 0}, angularImpulse{0, 0, 0}, angularDeltaV{0, 0, 0};
    std::optional<Vector3> movePosition;
    std::optional<Quaternion> moveRotation;
    /// Linear velocity going into the last step, for collision reports.
    Vector3 preStepVelocity{0, 0, 0};

    /// The world's object for the body, its place in the world's list, and whether it waits
    /// for a rebuild.
    struct Actor* actor = nullptr;
    int index = -1;
    bool dirty = false;
};

/// A body moved by the physics world. Its colliders are those on its object and on children
/// that have no rigid body of their own. After each fixed step the body's pose is written to
/// the transform; a transform moved by code teleports the body at the next step. Its settings
/// may be changed at any time through their setters (scene data and scenarios use the same
/// ones) and take effect at the next fixed step.
class Rigidbody : public Component {
public:
    static void Register(TypeRegistry& r);
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms.
    float mass() const { return state_.mass; }
    void SetMass(float kilograms);
    /// Linear damping: each fixed step of dt multiplies the velocity by max(0, 1 - drag * dt).
    float drag() const { return state_.drag; }
    void SetDrag(float drag);
    /// The same for the angular velocity.
    float angularDrag() const { return state_.angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return state_.useGravity; }
    void SetUseGravity(bool on);
    /// Moved only by its transform and MovePosition/MoveRotation; pushes dynamic bodies.
    bool isKinematic() const { return state_.isKinematic; }
    void SetIsKinematic(bool on);
    RigidbodyConstraints constraints() const { return state_.constraints; }
    void SetConstraints(RigidbodyConstraints c);
    /// Metres per second, world space; updated after every fixed step.
    Vector3 velocity() const { return state_.velocity; }
    void SetVelocity(const Vector3& v);
    /// Degrees per second about each world axis; updated after every fixed step.
    Vector3 angularVelocity() const { return state_.angularVelocity; }
    void SetAngularVelocity(const Vector3& v);

    /// The pose the body has (its transform's world pose).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body (and its transform) at once.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    /// Moves the body to the pose during the next fixed step: a kinematic body sweeps there and
    /// pushes what is in the way; a dynamic one is placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// About world axes: newton-metres (Force), newton-metre-seconds (Impulse), or degrees per
    /// second squared (Acceleration) and degrees per second (VelocityChange).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: it also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

    /// Centre of mass in the body's local space, and in world space.
    Vector3 centerOfMass() const;
    Vector3 worldCenterOfMass() const;
    /// Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnActivated() override;
    void OnDeactivated() override;

    /// The settings and pending work as the physics world reads and clears them each step.
    RigidbodyState& state() { return state_; }
    const RigidbodyState& state() const { return state_; }

private:
    RigidbodyState state_;
};
