/*
 * Owns the PhysicsWorld, publishes itself as the current module and fills the world with what is
 * already active; stepping and counting are passed on to the world.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/physics/PhysicsWorld.h"

namespace {
PhysicsModule* current = nullptr;
}

PhysicsModule::PhysicsModule() : world_(std::make_unique<PhysicsWorld>()) {
    current = this;
    // Objects that became active before the module existed join it now.
    if (!Engine::Exists()) return;
    Engine::Get().ForEachObject([this](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        // The order of registration does not matter: Register queues the component, and the owner
        // of a collider is looked up at the next flush.
        for (auto* r : go->GetComponents<Rigidbody>()) world_->Register(r);
        for (auto* c : go->GetComponents<Collider>())
            if (c->isActiveAndEnabled()) world_->Register(c);
    });
}

PhysicsModule::~PhysicsModule() {
    if (Engine::Exists()) Engine::Get().RemoveModule(this);
    // Clear resets each collider's index, so that its destructor does not call into a world that
    // is gone.
    world_->Clear();
    if (current == this) current = nullptr;
}

PhysicsModule* PhysicsModule::Current() { return current; }

void PhysicsModule::FixedStep(float dt) { world_->Step(dt); }

void PhysicsModule::SceneUnloading() { world_->Clear(); }

int PhysicsModule::BodyCount() const { return world_->BodyCount(); }
int PhysicsModule::ColliderCount() const { return world_->ColliderCount(); }
int PhysicsModule::AwakeBodyCount() const { return world_->AwakeBodyCount(); }
