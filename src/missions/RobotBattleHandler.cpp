/*
 * Runs a battle's opening scene and places its waves of enemies. The coroutine begun in Start
 * spawns the first wave as the scene ends, and ManageEnemies spawns a further one at each call.
 * SelectSpawnPositions has to come before SpawnEnemy, which reads the wave size and the point
 * indices it leaves behind. The indices and size of a wave are also kept for the next selection,
 * so that its first enemy can avoid the points just used.
 */
#include "missions/RobotBattleHandler.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "session/SoundManager.h"

namespace {
// Slot 0 redraws at most this often before it takes the first point the previous wave left free.
constexpr int kMaxRedraws = 256;
}

void RobotBattleHandler::Start() { StartRoutine(HandlerCutScene()); }

Routine RobotBattleHandler::HandlerCutScene() {
    if (SoundManager* s = SoundManager::instance.get()) s->SetCutScene3(true);
    if (liveEnvironment) liveEnvironment->SetActive(false);
    if (traffic) traffic->SetActive(false);
    // The two waits run one after the other: cutSceneLength counts from the moment group 2
    // appears, not from the start of the scene.
    co_await Wait(group2ActiveTime);
    for (auto& o : group2Objects)
        if (o) o->SetActive(true);
    co_await Wait(cutSceneLength);
    // The selection raises SetEnemiesToKill, so its listeners have the count before the objective
    // is asked for.
    SelectSpawnPositions();
    SpawnEnemy();
    if (cutScene) cutScene->SetActive(false);
    ShowLevelObjective.Raise();
    if (liveEnvironment) liveEnvironment->SetActive(true);
    if (traffic) traffic->SetActive(true);
    if (SoundManager* s = SoundManager::instance.get()) s->SetCutScene3(false);
}

void RobotBattleHandler::ManageEnemies() {
    SelectSpawnPositions();
    SpawnEnemy();
}

// Raises the drawn size to at least 1, then cuts it to what both index lists can hold. With lists
// of 3 entries a draw of 4 becomes 3 and a draw of 0 becomes 1; with an empty list the cut wins
// and the wave is 0.
int RobotBattleHandler::BoundedWaveSize(int drawn) {
    // SelectSpawnPositions writes both lists by index up to the wave size, so the shorter one sets
    // the limit.
    int capacity = static_cast<int>(std::min(newPositions.size(), lastSpawnPosition.size()));
    int points = static_cast<int>(spawnPositions.size());
    std::string who = "RobotBattleHandler " + gameObject()->Path() + ": ";
    // The settings are checked at the first wave only, so the log is not filled again by each
    // later one.
    if (!warned_) {
        warned_ = true;
        if (minimumEnemiesToSpawn < 1)
            Debug::Log(who + "minimumEnemiesToSpawn is " + std::to_string(minimumEnemiesToSpawn) +
                       ", below 1; every wave has at least one enemy");
        if (maximumEnemiesToSpawn <= minimumEnemiesToSpawn)
            Debug::Log(who + "maximumEnemiesToSpawn " + std::to_string(maximumEnemiesToSpawn) +
                       " is not above minimumEnemiesToSpawn " + std::to_string(minimumEnemiesToSpawn) +
                       "; every wave has " + std::to_string(std::max(1, minimumEnemiesToSpawn)) + " enemies");
        if (capacity < maximumEnemiesToSpawn - 1)
            Debug::Log(who + "newPositions and lastSpawnPosition hold " + std::to_string(capacity) +
                       " entries, fewer than the largest wave of " + std::to_string(maximumEnemiesToSpawn - 1) +
                       "; waves are cut to " + std::to_string(capacity));
        // With a maximum of 5 the largest draw is 4, so 5 points leave at least one that the
        // previous wave did not use.
        if (points < maximumEnemiesToSpawn)
            Debug::Log(who + "spawnPositions has " + std::to_string(points) + " points, fewer than " +
                       std::to_string(maximumEnemiesToSpawn) +
                       " (more than the largest wave); a wave may start where the last one did");
    }
    int size = std::max(drawn, 1);
    return std::min(size, capacity);
}

bool RobotBattleHandler::IsPreviousPoint(int index) const {
    // Entries past lastEnemiesCount may remain from an earlier, larger wave and must not count as
    // used.
    int n = std::min(lastEnemiesCount, static_cast<int>(lastSpawnPosition.size()));
    for (int j = 0; j < n; ++j)
        if (lastSpawnPosition[j] == index) return true;
    return false;
}

// Draws a point for each enemy, but compares only slot 0 with the previous wave. Later slots are
// drawn freely, so they may repeat a point of that wave or of this one.
void RobotBattleHandler::SelectSpawnPositions() {
    positionMatched = true;
    numberOfEnemiesToSpawn = BoundedWaveSize(Random::Range(minimumEnemiesToSpawn, maximumEnemiesToSpawn));
    Debug::Log("numberOfEnemiesToSpawn" + std::to_string(numberOfEnemiesToSpawn));
    int points = static_cast<int>(spawnPositions.size());
    if (points == 0) {
        Debug::Log("RobotBattleHandler " + gameObject()->Path() + ": no spawnPositions; the wave has no enemies");
        // A size of 0 skips the drawing loop, which would otherwise draw from an empty range;
        // listeners still get the event, with 0.
        numberOfEnemiesToSpawn = 0;
    }
    int compared = std::min(lastEnemiesCount, static_cast<int>(lastSpawnPosition.size()));
    for (int i = 0; i < numberOfEnemiesToSpawn; ++i) {
        newPositions[i] = Random::Range(0, points);
        // Once slot 0 has been compared with at least one old point the flag is false, and the
        // other slots skip the check.
        if (!positionMatched) continue;
        int redraws = 0;
        // j advances only past a differing point; a match redraws and starts over, since the new
        // point must differ from all the old ones. With old points 3 and 1, a draw of 1 passes the
        // 3, matches the 1 and is redrawn; a 4 then passes both and ends the loop.
        for (int j = 0; j < compared;) {
            if (newPositions[i] != lastSpawnPosition[j]) {
                positionMatched = false;
                ++j;
                continue;
            }
            positionMatched = true;
            // Without this limit the loop would never end when the previous wave covered every
            // point. The 257th match gives up drawing and takes the lowest free index; if none is
            // free, the last draw stands.
            if (++redraws > kMaxRedraws) {
                int free = -1;
                for (int k = 0; k < points && free < 0; ++k)
                    if (!IsPreviousPoint(k)) free = k;
                if (free < 0)
                    Debug::Log("RobotBattleHandler " + gameObject()->Path() +
                               ": every spawn point was taken by the previous wave; the first enemy shares one");
                else
                    newPositions[i] = free;
                positionMatched = false;
                break;
            }
            newPositions[i] = Random::Range(0, points);
            j = 0;
        }
    }
    // Saved only after the whole wave is drawn, because the comparison above still needs the old
    // points.
    for (int i = 0; i < numberOfEnemiesToSpawn; ++i) lastSpawnPosition[i] = newPositions[i];
    lastEnemiesCount = numberOfEnemiesToSpawn;
    Debug::Log("lastEnemiesCount" + std::to_string(lastEnemiesCount));
    SetEnemiesToKill.Raise(numberOfEnemiesToSpawn);
}

void RobotBattleHandler::SpawnEnemy() {
    if (!enemyPrefab) {
        Debug::Log("RobotBattleHandler " + gameObject()->Path() + ": no enemyPrefab; nothing is spawned");
        return;
    }
    int n = std::min(numberOfEnemiesToSpawn, static_cast<int>(newPositions.size()));
    for (int i = 0; i < n; ++i) {
        int index = newPositions[i];
        // An index out of range and an empty entry in the list both give null, which skips that
        // enemy alone and lets the rest of the wave spawn.
        GameObject* point =
            index >= 0 && index < static_cast<int>(spawnPositions.size()) ? spawnPositions[index].get() : nullptr;
        if (!point) {
            Debug::Log("RobotBattleHandler " + gameObject()->Path() + ": spawn point " + std::to_string(index) +
                       " does not exist; that enemy is not spawned");
            continue;
        }
        Instantiate(enemyPrefab, point->transform()->position(), point->transform()->rotation());
    }
}

void RobotBattleHandler::Register(TypeRegistry& r) {
    // The methods above never resize lastSpawnPosition and newPositions, so the lengths these
    // lists come with limit every wave.
    r.Type<RobotBattleHandler>("RobotBattleHandler")
        .Field("enemyPrefab", &RobotBattleHandler::enemyPrefab)
        .Field("spawnPositions", &RobotBattleHandler::spawnPositions)
        .Field("minimumEnemiesToSpawn", &RobotBattleHandler::minimumEnemiesToSpawn)
        .Field("maximumEnemiesToSpawn", &RobotBattleHandler::maximumEnemiesToSpawn)
        .Field("lastSpawnPosition", &RobotBattleHandler::lastSpawnPosition)
        .Field("newPositions", &RobotBattleHandler::newPositions)
        .Field("cutScene", &RobotBattleHandler::cutScene)
        .Field("group2ActiveTime", &RobotBattleHandler::group2ActiveTime)
        .Field("cutSceneLength", &RobotBattleHandler::cutSceneLength)
        .Field("group2Objects", &RobotBattleHandler::group2Objects)
        .Field("liveEnvironment", &RobotBattleHandler::liveEnvironment)
        .Field("traffic", &RobotBattleHandler::traffic)
        .State("numberOfEnemiesToSpawn", &RobotBattleHandler::numberOfEnemiesToSpawn)
        .State("positionMatched", &RobotBattleHandler::positionMatched)
        .State("lastEnemiesCount", &RobotBattleHandler::lastEnemiesCount)
        .Op("ManageEnemies", &RobotBattleHandler::ManageEnemies)
        .Op("SelectSpawnPositions", &RobotBattleHandler::SelectSpawnPositions)
        .Op("SpawnEnemy", &RobotBattleHandler::SpawnEnemy)
        .Op("HandlerCutScene", &RobotBattleHandler::HandlerCutScene);
}
