#pragma once
#include "platform/core/Object.h"

class TutorialHandler;

/// A target point of the tutorial: tells the tutorial once when the robot reaches it.
class TutorialWalkPoint : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    bool once = false;
    Ref<TutorialHandler> tutorialHandler;
    /// The second point, which ends the flying step; the first ends the walking one.
    bool isLevelComplete = false;

    void OnTriggerEnter(Collider& other) override;
};
