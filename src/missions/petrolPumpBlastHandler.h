#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The opening scene of the petrol-pump rescue: the pump explodes by a car at the forecourt.
class petrolPumpBlastHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ShowObjective = Event<>;
    static inline ShowObjective ShowLevelObjective;

    Ref<GameObject> explosionParticles;
    Ref<GameObject> repairedCar;
    Ref<GameObject> damagedCar;
    Ref<GameObject> pickingSpot;
    Ref<GameObject> cutSceneCam;

    void Start() override;
    Routine BlastHandler();
};
