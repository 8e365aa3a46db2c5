#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The trigger at a person to be rescued: when the robot arrives it reveals the destination,
/// hides the point's markers and announces the pick-up position, once per scene load.
class PickUpHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using PickUpPerson = Event<>;
    static inline PickUpPerson OnPickingPosition;

    /// The destination of this rescue; inactive until the person is reached.
    Ref<GameObject> finalSpot;
    /// The point's marker on the mini-map.
    Ref<GameObject> mapPoint;

    void OnTriggerEnter(Collider& other) override;

private:
    /// Set by the first arrival: the trigger answers once.
    bool once = false;
};
