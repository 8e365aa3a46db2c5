/*
 * Ties a collider to the current PhysicsWorld: it registers when enabled and unregisters when
 * disabled or destroyed. Without a current world these steps do nothing.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"

Collider::Collider() = default;

Collider::~Collider() {
    if (index_ >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The stored owner is used only while registered and not marked dirty; otherwise the parents
    // are searched.
    if (index_ >= 0 && !dirty_) return owner_;
    // The nearest body wins, starting with this object; one on an inactive object is passed over.
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<Rigidbody>(); r && t->gameObject()->activeInHierarchy()) return r;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(this);
}

void Collider::Register(TypeRegistry& r) {
    r.Type<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness);
}
