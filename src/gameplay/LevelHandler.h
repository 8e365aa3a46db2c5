#pragma once
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

class LevelModel;

/// Turns the session's current level into a running level: picks its description among its own
/// children and announces the level on a fixed timetable (2 s, 9 s, 11 s after it is enabled).
class LevelHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using LevelType = Event<int>;
    using LevelObjectiveText = Event<std::string>;
    using RobotWeapons = Event<>;
    using StartPosition = Event<Transform*>;
    using PickingUpPosition = Event<Transform*>;
    using EnemiesToKill = Event<int>;
    /// A level type code: 1 shooting, 2 rescue, 3 dual.
    static inline LevelType SetLevelType;
    static inline LevelObjectiveText SetLevelObjectiveText;
    static inline RobotWeapons ShowWeaponary;
    static inline StartPosition SetStartPosition;
    static inline PickingUpPosition SetPickUpPosition;
    static inline EnemiesToKill SetEnemiesToKill;

    Ref<LevelModel> levelModel;
    int currentLevel = 0;
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;
    std::string objectiveText;
    Ref<Transform> startPosition;
    Ref<Transform> pickUpPosition;
    int criminalsToKill = 0;

    /// Takes the session's level, copies its description and starts the timetable.
    void OnEnable() override;

    /// Raises SetLevelObjectiveText with the level's objective (a mission asked for it).
    void SetObjectiveText();
    /// Announces the pick-up position and the enemy count, as the level kind asks.
    void SetPickingPosition();
    void SpawnAtStartPosition();

    /// The description of level `level` among the children, or null.
    LevelModel* ModelOf(int level) const;

private:
    Routine AddDelay();
    Routine StartGamePlay();
    Routine SetGame();
    Routine spawn();
};
