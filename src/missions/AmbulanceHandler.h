#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/path/PathFollower.h"

/// The opening scene of the ambulance rescue: the ambulance's engine stutters twice and dies;
/// its driver and patient wait by the standing ambulance.
class AmbulanceHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ShowObjective = Event<>;
    static inline ShowObjective ShowLevelObjective;

    Ref<GameObject> patient;
    Ref<GameObject> ambulanceDriver;
    Ref<GameObject> cutSceneCam;
    Ref<GameObject> pickingSpot;
    /// The moving ambulance.
    Ref<PathFollower> ambulance;
    /// The ambulance as it stands once broken down.
    Ref<GameObject> dummyAmbulance;

    void Start() override;
    Routine StartAmbulanceScene();
};
