#pragma once
#include <string>

#include "platform/core/Object.h"

/// The description of one level, set in the scene: its kind, objective, positions and enemy
/// count. Child n of the level set-up's object describes level n.
class LevelModel : public Component {
public:
    static void Register(TypeRegistry& r);
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;
    std::string objectiveText;
    /// Where the robot is placed when the level starts.
    Ref<Transform> startPosition;
    /// Where the robot is placed to pick a person up (rescue and dual levels).
    Ref<Transform> pickingPosition;
    /// Enemies to kill (shooting and dual levels).
    int criminalCount = 0;
};
