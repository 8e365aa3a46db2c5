/*
 * Turns a trigger's enter, stay and exit callbacks into pausing and resuming one path follower
 * together with its wheel animations. No count of the colliders inside is kept: an exit releases
 * the car even if another blocker remains, and the next stay callback holds it again.
 */
#include "missions/TrafficController.h"

#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

bool TrafficController::Blocks(const Collider& other) {
    return other.CompareTag("Player") || other.CompareTag("Enemy");
}

// Repeated on every stay callback, so whatever is added here must be harmless on a car already
// held.
void TrafficController::Hold() {
    if (PathFollower* follower = car.get()) follower->Pause(0);
    for (auto& wheel : wheelAnims)
        if (Animation* anim = wheel.get()) anim->Stop();
}

void TrafficController::Release() {
    if (PathFollower* follower = car.get()) follower->Resume();
    for (auto& wheel : wheelAnims)
        if (Animation* anim = wheel.get()) anim->Play();
}

void TrafficController::OnTriggerEnter(Collider& other) {
    if (Blocks(other)) Hold();
}

void TrafficController::OnTriggerStay(Collider& other) {
    if (Blocks(other)) Hold();
}

void TrafficController::OnTriggerExit(Collider& other) {
    if (Blocks(other)) Release();
}

void TrafficController::Register(TypeRegistry& r) {
    r.Type<TrafficController>("TrafficController")
        .Field("car", &TrafficController::car)
        .Field("wheelAnims", &TrafficController::wheelAnims);
}
