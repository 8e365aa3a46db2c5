/*
 * Describes the physics components to the TypeRegistry under text names: first the enumerations,
 * then each component with access to its members. The four shapes name Collider as their base
 * instead of listing its three fields again.
 */
#include "platform/physics/PhysicsRegistration.h"

#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

void RegisterPhysicsTypes() {
    auto& reg = TypeRegistry::Get();
    // Only names are passed, so their order is what ties them to the ForceMode values.
    reg.Enum<ForceMode>({"Force", "Acceleration", "Impulse", "VelocityChange"});
    // Written "FreezeRotation", "FreezePositionY|FreezeRotation" or ["FreezePositionX", "FreezePositionZ"].
    using C = RigidbodyConstraints;
    // Flags pass a value with each name, so that a combined one such as FreezeAll can stand beside
    // the single axes.
    auto flag = [](const char* name, C c) { return std::pair<std::string, int>(name, static_cast<int>(c)); };
    reg.Flags<C>({flag("None", C::None), flag("FreezePositionX", C::FreezePositionX),
                  flag("FreezePositionY", C::FreezePositionY), flag("FreezePositionZ", C::FreezePositionZ),
                  flag("FreezeRotationX", C::FreezeRotationX), flag("FreezeRotationY", C::FreezeRotationY),
                  flag("FreezeRotationZ", C::FreezeRotationZ), flag("FreezePosition", C::FreezePosition),
                  flag("FreezeRotation", C::FreezeRotation), flag("FreezeAll", C::FreezeAll)});
    // Settings are written through setters: PhysicsWorld looks at the changes_ bits to see what to
    // apply, and a plain write to a member would not raise them.
    reg.Type<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Field("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Field("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Field("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Field("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Field("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints)
        .State("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .State("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
        .Property("position", &Rigidbody::position)
        .Op("WakeUp", &Rigidbody::WakeUp)
        .Op("Sleep", &Rigidbody::Sleep);
    // Plain members are enough here, because PhysicsWorld compares isTrigger, friction, bounciness
    // and the shape's Key with what it last used.
    reg.Type<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness);
    reg.Type<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    reg.Type<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    reg.Type<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    // Only convex is listed; the triangles come in through SetTriangles.
    reg.Type<MeshCollider>("MeshCollider").Base<Collider>().Field("convex", &MeshCollider::convex);
}
