#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The trigger at an intermediate drop point of a criminal-transport level: announces the drop
/// once per scene load.
class DropPerson : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using DropThePerson = Event<>;
    static inline DropThePerson OnDropingPosition;

    /// The drop point's marker on the mini-map.
    Ref<GameObject> mapPoint;

    void OnTriggerEnter(Collider& other) override;

private:
    /// Set by the first arrival: the trigger answers once.
    bool once = false;
};
