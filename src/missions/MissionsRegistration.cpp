#include "missions/MissionsRegistration.h"

#include "missions/LevelObjectsActivator.h"
#include "missions/RobotBattleCutSceneHandler.h"
#include "missions/RobotBattleHandler.h"
#include "missions/TrafficController.h"
#include "missions/TrafficHandler.h"
#include "platform/core/Registry.h"

void RegisterMissionsTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Type<TrafficController>("TrafficController")
        .Field("car", &TrafficController::car)
        .Field("wheelAnims", &TrafficController::wheelAnims);
    r.Type<TrafficHandler>("TrafficHandler")
        .Field("trafficCars", &TrafficHandler::trafficCars)
        .Field("civilians", &TrafficHandler::civilians);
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
        .Op("SpawnEnemy", &RobotBattleHandler::SpawnEnemy);
    r.Type<RobotBattleCutSceneHandler>("RobotBattleCutSceneHandler");
    r.Type<LevelObjectsActivator>("LevelObjectsActivator").Field("objects", &LevelObjectsActivator::objects);
}
