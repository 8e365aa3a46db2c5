#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

/// A criminal-transport level: the opening scene (criminals shoot a civilian and run), the fade
/// through black when the first civilian reaches the drop point, and the hand-over to the fight
/// and the second rescue.
class TriosLevelHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ShowObjective = Event<>;
    using ExitPickingPosition = Event<>;
    using PickingUpPosition = Event<Transform*>;
    static inline ShowObjective ShowLevelObjective;
    /// Raised at full black: the carried civilian is taken off the robot.
    static inline ExitPickingPosition OnExitPickingPosition;
    /// Raised at full black with the pose of the second pick-up.
    static inline PickingUpPosition SetPickUpPosition;

    Ref<GameObject> cutSceneCam;
    /// Its first two children are the runners (a path follower and a "run" clip each).
    Ref<GameObject> dummyCriminals;
    /// Its first child is the civilian who is shot ("GotShot").
    Ref<GameObject> dummyCivilians;
    Ref<GameObject> pickingPosition1;
    Ref<GameObject> realCivilian;
    Ref<GameObject> realCriminals;
    /// The second pick-up point; its transform is the robot's pose at the second pick-up.
    Ref<GameObject> pickingPosition2;
    Ref<GameObject> realCivilian2;
    /// Length of the opening scene in seconds.
    float delayTime = 5;
    float fadeAmount = 0.1f;
    float fadeDelay = 0.05f;
    Ref<Image> blackImage;
    /// Working colour of the fade; its RGB is the fade colour.
    Color temp{0, 0, 0, 0};

    void OnEnable() override;
    /// The first civilian is at the drop point: fade through black and bring on the fight.
    void ShowCriminals();
    /// Every criminal is dead: the second civilian can be picked up.
    void ShowPickingPosition();
    /// Opening-scene sound of the current level on or off.
    void SetSound(bool check);
    Routine PoliceStationHandling();
    Routine FadeInOutHandler();

private:
    bool openingStarted_ = false;
    RoutineHandle fade_;
};
