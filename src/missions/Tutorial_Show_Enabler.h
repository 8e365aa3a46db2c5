#pragma once
#include "platform/core/Object.h"

/// A trigger by the road that stops a car and starts a button's animation; gone for a player
/// who has finished the tutorial ("Tutorial_Done" stored as 1).
class Tutorial_Show_Enabler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The button whose animator starts.
    Ref<GameObject> transformButton;
    /// The car that stops (its rigid body becomes kinematic).
    Ref<GameObject> car;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};
