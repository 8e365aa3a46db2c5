#pragma once
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

/// The daily coin reward's clock. The time towards the next reward is kept in two stored strings:
/// "sysString", the instant of the last save (packed date-time as decimal text), and "differnce",
/// the accumulated span (time-span text). At each scene load the time since the last save is
/// added; a whole day raises OnClaimReward. The very first start raises it too.
class DailyRewardManager : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ClaimReward = Event<>;
    static inline ClaimReward OnClaimReward;

    /// The last two instants compared.
    DateTime currentDate;
    DateTime oldDate;

    /// The start-up check, once each time the object becomes active. The first check of a run
    /// also arranges the save at quit, which happens wherever the player quits from.
    void OnEnable() override;

    /// Adds the time since this run started and stores "sysString" and "differnce".
    void SetDetails();
    /// SetDetails without an object, at quit; nothing when no check ran in this run.
    static void SaveAtQuit();
    /// Waits a second of game time, then raises OnClaimReward.
    Routine ShowDailyAward();
    void StartShowDailyAward();

    /// The two instants as the decimal text of the packed form, for scenarios and the inspector.
    std::string CurrentDateBinary() const { return std::to_string(currentDate.ToBinary()); }
    std::string OldDateBinary() const { return std::to_string(oldDate.ToBinary()); }

    /// The stored "sysString", or `fallback` when absent or not a date-time (logged).
    static DateTime StoredSaveInstant(DateTime fallback);
    /// The stored "differnce", or `fallback` when absent or not a time span (logged).
    static TimeSpan StoredDifference(TimeSpan fallback);
    /// How long until the next reward at the current count, as the player reads it.
    static std::string NextRewardText();
};
