#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The opening scene of the burning-building rescue: the fire brigade and an ambulance arrive
/// while a person is trapped on the roof.
class RoofTopFireHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ShowObjective = Event<>;
    static inline ShowObjective ShowLevelObjective;

    Ref<GameObject> pickingPoint;
    Ref<GameObject> cutSceneCam;
    Ref<GameObject> dummyAmbulance, dummyFireCar;
    Ref<GameObject> realAmbulance, realFireCar;
    /// Bystanders of the playable level.
    Ref<GameObject> characters;
    /// Seconds the scene lasts.
    float delay = 6;

    void Start() override;
    Routine BuildingOnFire();
};
