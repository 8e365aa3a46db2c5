#pragma once
#include <cstdint>

#include "platform/core/TimeSpan.h"

class TypeRegistry;

/// Session state: the messages one load of "GamePlay" leaves for the next. Lives for one run of
/// the process and is never stored.
class GameConstants {
public:
    static void Register(TypeRegistry& r);
    static inline int currentLevel = 0;
    /// The story levels; the contracts come after them.
    static constexpr int kStoryLevels = 16;
    static inline int TotalLevels = kStoryLevels;
    static inline bool PlayLevel = false;
    static inline bool TakeToSs = false;
    static inline bool isWatchVideoLevel = false;
    static inline bool takeToMm = false;
    static inline bool levelComplete = false;
    static inline bool levelFailed = false;
    static inline int currentRobot = 0;
    static inline bool addCoins = false;
    /// 0: the level timer ran out; 1: the robot's health reached zero.
    static inline int reasonOfFailure = 0;
    static inline bool isShowingWarning = false;
    /// Packed 64-bit date and time taken at the first daily-reward check of this run.
    static inline int64_t gameStartTime = 0;
    static inline TimeSpan difference{};
    static inline bool adjustTimer = false;
    static inline bool unlockNextLevel = false;
    static inline int levelFailCount = 0;

    /// Back to the values a new run starts with (tests and the scenario runner).
    static void ResetForNewRun();
};
