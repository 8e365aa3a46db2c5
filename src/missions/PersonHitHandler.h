#pragma once
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/path/PathFollower.h"

/// The opening scene of the hit-and-run rescue: a pedestrian walks into the road and is hit by
/// a car; then the injured person lies there and the objective is asked for.
class PersonHitHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ShowObjective = Event<>;
    static inline ShowObjective ShowLevelObjective;

    /// The pedestrian: a path follower and an animator with the bool "Stumble".
    Ref<GameObject> walkingPerson;
    /// The level's pick-up trigger, shown when the scene ends.
    Ref<GameObject> pickingSpot;
    Ref<GameObject> cutSceneCam;
    /// Wheels of the car that hits the pedestrian; they stop at the hit.
    std::vector<Ref<Animation>> wheelAnims;
    /// Seconds the pedestrian walks before the hit.
    float hitDelay = 2;
    /// Seconds before the pedestrian sets off.
    float walkingDelay = 1;
    Ref<Animator> walk;
    Ref<PathFollower> walkingPersonMovement;
    Ref<GameObject> realInjuredPerson;
    /// A traffic car kept off the road while the scene plays.
    Ref<GameObject> trafficCar;
    /// The car that drives into the pedestrian; it brakes to a halt at the hit.
    Ref<PathFollower> hittingCar;

    /// Hides the traffic car before anything is drawn.
    void Awake() override;
    void Start() override;
    Routine PersonHit();
};
