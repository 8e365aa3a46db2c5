#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The opening scene of the car-crash rescue: a car drives into another; the wreck and the
/// injured driver stay behind. Starts each time its object is enabled.
class AccidentHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ShowObjective = Event<>;
    static inline ShowObjective ShowLevelObjective;

    Ref<GameObject> fastCar;
    /// The car that crashes; carries a waypoint path follower.
    Ref<GameObject> slowCar;
    Ref<GameObject> hitParticle;
    Ref<GameObject> dyingPerson;
    Ref<GameObject> damagedCar;
    Ref<GameObject> cutSceneCam;
    /// The level's pick-up point.
    Ref<GameObject> dummySpot;
    /// Seconds before the car sets off.
    float timeDelay = 1;
    /// Seconds from the car setting off to the crash.
    float timeOfHit = 3;

    void OnEnable() override;
    Routine startSlowCar();
};
