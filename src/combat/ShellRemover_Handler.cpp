/*
 * Pushes the shell once with a random force, then leaves a routine to wait and destroy the object;
 * a shell without a Rigidbody skips the push but is still removed.
 */
#include "combat/ShellRemover_Handler.h"

#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"

void ShellRemover_Handler::Start() {
    if (auto* body = GetComponent<Rigidbody>())
        body->AddForce(transform()->forward() * static_cast<float>(Random::Range(40, 70)));
    StartRoutine(removeShell());
}

Routine ShellRemover_Handler::removeShell() {
    co_await Wait(0.5);
    Destroy(gameObject());
}

void ShellRemover_Handler::Register(TypeRegistry& r) { r.Type<ShellRemover_Handler>("ShellRemover_Handler"); }
