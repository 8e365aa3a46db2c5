/*
 * Hands the one registry from TypeRegistry::Get to each physics class in turn, so that each adds
 * its own description: Rigidbody first, then Collider, then the four collider shapes.
 */
#include "platform/physics/PhysicsRegistration.h"

#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

void RegisterPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    Rigidbody::Register(r);
    Collider::Register(r);
    BoxCollider::Register(r);
    SphereCollider::Register(r);
    CapsuleCollider::Register(r);
    MeshCollider::Register(r);
}
