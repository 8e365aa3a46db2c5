#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The trigger at the destination of a rescue: the robot that arrives stops taking controls and
/// the level completes 2 s of game time later, once per scene load.
class FinalSpotHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using LevelComplete = Event<>;
    static inline LevelComplete LevelCompleteHandler;

    /// The destination's marker on the mini-map, hidden once the robot is there.
    Ref<GameObject> mapPoint;

    void OnTriggerEnter(Collider& other) override;
    Routine CompleteLevel();

private:
    /// Set by the first arrival: the trigger answers once.
    bool once = false;
};
