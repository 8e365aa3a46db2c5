#pragma once
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

/// Waves of enemies from one template at randomly drawn spawn points, after an opening scene.
/// The coordinator asks for every further wave through ManageEnemies.
class RobotBattleHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using EnemiesCount = Event<int>;
    using ShowObjective = Event<>;
    /// Size of the wave about to be created.
    static inline EnemiesCount SetEnemiesToKill;
    /// The opening scene is over: the objective dialog may show.
    static inline ShowObjective ShowLevelObjective;

    Prefab enemyPrefab;
    std::vector<Ref<GameObject>> spawnPositions;
    int minimumEnemiesToSpawn = 1;
    int maximumEnemiesToSpawn = 2;
    std::vector<int> lastSpawnPosition;
    int numberOfEnemiesToSpawn = 0;
    std::vector<int> newPositions;
    bool positionMatched = false;
    int lastEnemiesCount = 1;
    Ref<GameObject> cutScene;
    float group2ActiveTime = 0;
    float cutSceneLength = 0;
    std::vector<Ref<GameObject>> group2Objects;
    Ref<GameObject> liveEnvironment;
    Ref<GameObject> traffic;

    /// Plays the opening scene, which ends with the first wave.
    void Start() override;

    /// Creates the next wave.
    void ManageEnemies();
    /// Draws the wave size and its spawn points, then announces the size.
    void SelectSpawnPositions();
    /// Creates the drawn wave from the template.
    void SpawnEnemy();

private:
    Routine HandlerCutScene();
    /// The wave size the editor data allows, saying once what is wrong with it.
    int BoundedWaveSize(int drawn);
    bool IsPreviousPoint(int index) const;
    bool warned_ = false;
};
