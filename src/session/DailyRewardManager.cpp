/*
 * Counts time towards a daily reward across runs, from a stored instant and a stored span.
 * OnEnable adds the time since that instant to the span; at a whole day it restarts the count and
 * raises the event through a short routine. Saving adds the time since gameStartTime and writes
 * both strings again. The working values live in GameConstants, so the save at quit needs no
 * object.
 */
#include "session/DailyRewardManager.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/PlayerPrefs.h"
#include "session/GameConstants.h"
#include "session/MyPlayerPrefs.h"

namespace {
constexpr int64_t TicksPerDay = TimeSpan::TicksPerSecond * 86400;

// Drops the part of a day: 47 hours give 1, 23 hours give 0. A span made negative by a clock set
// back never reaches 1.
int64_t WholeDays(TimeSpan s) { return s.ticks / TicksPerDay; }

// The two strings belong together: the span holds the time counted up to the instant. Writing one
// without the other would lose time or count it twice.
void Store(TimeSpan difference) {
    PlayerPrefs::SetString(MyPlayerPrefs::sysString, std::to_string(DateTime::Now().ToBinary()));
    PlayerPrefs::SetString(MyPlayerPrefs::differnce, difference.ToString());
}

void AddRunTimeAndStore() {
    DateTime started = DateTime::FromBinary(GameConstants::gameStartTime);
    GameConstants::difference = GameConstants::difference + (DateTime::Now() - started);
    Debug::Log("Difference of Days at save: " + std::to_string(WholeDays(GameConstants::difference)));
    Store(GameConstants::difference);
}
}

DateTime DailyRewardManager::StoredSaveInstant(DateTime fallback) {
    if (!PlayerPrefs::HasKey(MyPlayerPrefs::sysString)) return fallback;
    std::string text = PlayerPrefs::GetString(MyPlayerPrefs::sysString, "");
    if (auto d = DateTime::ParseBinaryText(text)) return *d;
    Debug::Log("DailyRewardManager: stored sysString \"" + text + "\" is not a date; counting from now");
    return fallback;
}

TimeSpan DailyRewardManager::StoredDifference(TimeSpan fallback) {
    if (!PlayerPrefs::HasKey(MyPlayerPrefs::differnce)) return fallback;
    std::string text = PlayerPrefs::GetString(MyPlayerPrefs::differnce, "");
    if (auto s = TimeSpan::Parse(text)) return *s;
    Debug::Log("DailyRewardManager: stored differnce \"" + text + "\" is not a time span; using " +
               fallback.ToString());
    return fallback;
}

void DailyRewardManager::OnEnable() {
    // The flag is stored before the reward is raised, so this welcome reward comes once per store.
    if (PlayerPrefs::GetInt(MyPlayerPrefs::playingForTheFirstTime, 0) == 0) {
        PlayerPrefs::SetInt(MyPlayerPrefs::playingForTheFirstTime, 1);
        StartShowDailyAward();
    }
    if (!GameConstants::adjustTimer) {
        GameConstants::adjustTimer = true;
        GameConstants::gameStartTime = DateTime::Now().ToBinary();
        // The manager's object lives under the main menu, which is gone in play and on the
        // other screens: the quit save cannot wait for it to be active.
        Application::AtQuit("daily reward clock", &DailyRewardManager::SaveAtQuit);
    }
    // A first start stores its instant at once: a run that never reaches a save (killed,
    // crashed) still counts from here next time instead of from zero.
    bool firstCheckEver = !PlayerPrefs::HasKey(MyPlayerPrefs::sysString);
    currentDate = DateTime::Now();
    // With nothing stored, the fallback makes the time away exactly zero.
    oldDate = StoredSaveInstant(currentDate);
    TimeSpan away = currentDate - oldDate;
    GameConstants::difference = StoredDifference(away);
    GameConstants::difference = GameConstants::difference + away;
    Debug::Log("Difference of Days: " + std::to_string(WholeDays(GameConstants::difference)));
    // A stored 20 hours plus 5 hours away make 25: one reward, and the extra hour is dropped.
    // Several days away also give just one. SetDetails must store the restarted count, or the next
    // check would read the old span and raise the event again.
    if (WholeDays(GameConstants::difference) >= 1) {
        GameConstants::difference = TimeSpan{};
        StartShowDailyAward();
        SetDetails();
    } else if (firstCheckEver) {
        Store(GameConstants::difference);
    }
}

void DailyRewardManager::SetDetails() {
    currentDate = DateTime::Now();
    oldDate = DateTime::FromBinary(GameConstants::gameStartTime);
    AddRunTimeAndStore();
}

void DailyRewardManager::SaveAtQuit() {
    // After ResetForNewRun the flag is false and gameStartTime is 0, which is no start to measure
    // a run from.
    if (GameConstants::adjustTimer) AddRunTimeAndStore();
}

void DailyRewardManager::StartShowDailyAward() { StartRoutine(ShowDailyAward()); }

// This object sits under the main menu, which GameManager activates in its Awake, so OnEnable here
// may run before GameManager has subscribed. The wait gives it time to do so.
Routine DailyRewardManager::ShowDailyAward() {
    co_await Wait(1.0);
    OnClaimReward.Raise();
}

std::string DailyRewardManager::NextRewardText() {
    DateTime now = DateTime::Now();
    TimeSpan counted = GameConstants::difference;
    if (GameConstants::adjustTimer) counted = counted + (now - DateTime::FromBinary(GameConstants::gameStartTime));
    int64_t left = TicksPerDay - counted.ticks;
    // The count can pass a day while the game runs, since only OnEnable raises the reward; the
    // text then stays at 0 h 0 min.
    if (left < 0) left = 0;
    // Rounds up to whole minutes, so 30 seconds left read as 1 minute and 2 h 30 min 30 s as 2 h
    // 31 min.
    int64_t minutes = (left + TimeSpan::TicksPerSecond * 60 - 1) / (TimeSpan::TicksPerSecond * 60);
    return "Your next 1000 coins in " + std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

void DailyRewardManager::Register(TypeRegistry& r) {
    r.Type<DailyRewardManager>("DailyRewardManager")
        .Property("currentDate", &DailyRewardManager::CurrentDateBinary)
        .Property("oldDate", &DailyRewardManager::OldDateBinary)
        .Op("SetDetails", &DailyRewardManager::SetDetails)
        .Op("ShowDailyAward", &DailyRewardManager::StartShowDailyAward);
}
