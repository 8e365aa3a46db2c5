/*
 * Describes the mission scripts to the type registry, so that they and their members can be
 * reached by name. RegisterMissionsTypes fetches the registry and hands the same reference to five
 * helpers grouped by kind of mission, then adds the remaining types itself. Each member is entered
 * under a group: Field, State or Op. The names are plain strings beside the member pointers, so
 * renaming a member in C++ does not change its registered name, and a mistyped string still
 * compiles.
 */
#include "missions/MissionsRegistration.h"

#include "missions/AccidentHandler.h"
#include "missions/AmbulanceHandler.h"
#include "missions/CarBlastHandler.h"
#include "missions/DropPerson.h"
#include "missions/FinalSpotHandler.h"
#include "missions/HiestHandler.h"
#include "missions/LevelObjectsActivator.h"
#include "missions/MapMarker.h"
#include "missions/PersonHitHandler.h"
#include "missions/PersonSwitchingHandler.h"
#include "missions/PickUpHandler.h"
#include "missions/RobotBattleCutSceneHandler.h"
#include "missions/RobotBattleHandler.h"
#include "missions/RoofTopFireHandler.h"
#include "missions/TrafficController.h"
#include "missions/TrafficHandler.h"
#include "missions/TriosLevelHandler.h"
#include "missions/TutorialHandler.h"
#include "missions/TutorialWalkPoint.h"
#include "missions/Tutorial_Show_Enabler.h"
#include "missions/petrolPumpBlastHandler.h"
#include "platform/core/Registry.h"

namespace {
// Covers the scripts around carrying a person: the pick-up, drop and destination triggers, the
// person switch, the scene of a person being hit, and the map blip.
void RegisterRescue(TypeRegistry& r) {
    r.Type<PickUpHandler>("PickUpHandler")
        .Field("finalSpot", &PickUpHandler::finalSpot)
        .Field("mapPoint", &PickUpHandler::mapPoint)
        .State("once", &PickUpHandler::once);
    // `once` goes in as State, apart from mapPoint, because OnTriggerEnter changes it during play.
    // A drop point may leave mapPoint empty, since Show skips a missing object.
    r.Type<DropPerson>("DropPerson").Field("mapPoint", &DropPerson::mapPoint).State("once", &DropPerson::once);
    // CompleteLevel has no entry here: it is started by the trigger, after `once` has been set.
    r.Type<FinalSpotHandler>("FinalSpotHandler")
        .Field("mapPoint", &FinalSpotHandler::mapPoint)
        .State("once", &FinalSpotHandler::once);
    using P = PersonSwitchingHandler;
    // Levels 1 to 9 and 13 each have one lying person and one in hand; levels 14 to 16 have two
    // lying persons and still one in hand. Levels 10 to 12 have no entries. The level number is
    // part of each name, so another rescue level needs its own members and its own lines here.
    r.Type<P>("PersonSwitchingHandler")
        .Field("level1LyingPerson", &P::level1LyingPerson)
        .Field("level1PersonInHand", &P::level1PersonInHand)
        .Field("level2LyingPerson", &P::level2LyingPerson)
        .Field("level2PersonInHand", &P::level2PersonInHand)
        .Field("level3LyingPerson", &P::level3LyingPerson)
        .Field("level3PersonInHand", &P::level3PersonInHand)
        .Field("level4LyingPerson", &P::level4LyingPerson)
        .Field("level4PersonInHand", &P::level4PersonInHand)
        .Field("level5LyingPerson", &P::level5LyingPerson)
        .Field("level5PersonInHand", &P::level5PersonInHand)
        .Field("level6LyingPerson", &P::level6LyingPerson)
        .Field("level6PersonInHand", &P::level6PersonInHand)
        .Field("level7LyingPerson", &P::level7LyingPerson)
        .Field("level7PersonInHand", &P::level7PersonInHand)
        .Field("level8LyingPerson", &P::level8LyingPerson)
        .Field("level8PersonInHand", &P::level8PersonInHand)
        .Field("level9LyingPerson", &P::level9LyingPerson)
        .Field("level9PersonInHand", &P::level9PersonInHand)
        .Field("level13LyingPerson", &P::level13LyingPerson)
        .Field("level13PersonInHand", &P::level13PersonInHand)
        .Field("level14LyingPerson1", &P::level14LyingPerson1)
        .Field("level14LyingPerson2", &P::level14LyingPerson2)
        .Field("level14PersonInHand", &P::level14PersonInHand)
        .Field("level15LyingPerson1", &P::level15LyingPerson1)
        .Field("level15LyingPerson2", &P::level15LyingPerson2)
        .Field("level15PersonInHand", &P::level15PersonInHand)
        .Field("level16LyingPerson1", &P::level16LyingPerson1)
        .Field("level16LyingPerson2", &P::level16LyingPerson2)
        .Field("level16PersonInHand", &P::level16PersonInHand)
        .State("currentLevel", &P::currentLevel)
        .Op("SwitchPersons", &P::SwitchPersons)
        .Op("HidePersonInHand", &P::HidePersonInHand);
    // The two State entries stand among the Field ones, so look at the call on each line, not at
    // its place in the chain, to see which group a member is in.
    r.Type<PersonHitHandler>("PersonHitHandler")
        .Field("walkingPerson", &PersonHitHandler::walkingPerson)
        .Field("pickingSpot", &PersonHitHandler::pickingSpot)
        .Field("cutSceneCam", &PersonHitHandler::cutSceneCam)
        .Field("wheelAnims", &PersonHitHandler::wheelAnims)
        .Field("hitDelay", &PersonHitHandler::hitDelay)
        .Field("walkingDelay", &PersonHitHandler::walkingDelay)
        .State("walk", &PersonHitHandler::walk)
        .State("walkingPersonMovement", &PersonHitHandler::walkingPersonMovement)
        .Field("realInjuredPerson", &PersonHitHandler::realInjuredPerson)
        .Field("trafficCar", &PersonHitHandler::trafficCar)
        .Field("hittingCar", &PersonHitHandler::hittingCar);
    // A blip needs target, player and mapArea to be drawn; without a view it uses heading 0.
    // MapOffset divides by range, so range must not be 0. Range and radius together set the scale:
    // 120 m over 78 units makes 1 m equal to 0.65 units.
    r.Type<MapMarker>("MapMarker")
        .Field("target", &MapMarker::target)
        .Field("player", &MapMarker::player)
        .Field("view", &MapMarker::view)
        .Field("mapArea", &MapMarker::mapArea)
        .Field("range", &MapMarker::range)
        .Field("radius", &MapMarker::radius);
}

// The five types here register Fields only. Their timed routines are not entered as Ops; those of
// the accident, ambulance and car-blast scenes are started by the scripts themselves.
void RegisterIncidents(TypeRegistry& r) {
    // timeOfHit counts from the moment the car sets off, and the routine takes 0.5 s from it for
    // the early crash sound, so values below 0.5 would ask for a negative wait. slowCar needs a
    // PathFollower on the same object, or it stays where it is.
    r.Type<AccidentHandler>("AccidentHandler")
        .Field("fastCar", &AccidentHandler::fastCar)
        .Field("slowCar", &AccidentHandler::slowCar)
        .Field("hitParticle", &AccidentHandler::hitParticle)
        .Field("dyingPerson", &AccidentHandler::dyingPerson)
        .Field("damagedCar", &AccidentHandler::damagedCar)
        .Field("cutSceneCam", &AccidentHandler::cutSceneCam)
        .Field("dummySpot", &AccidentHandler::dummySpot)
        .Field("timeDelay", &AccidentHandler::timeDelay)
        .Field("timeOfHit", &AccidentHandler::timeOfHit);
    // `ambulance` refers to the PathFollower component, while the other five refer to whole
    // objects. The scene's waits are constants in the routine, so its timing cannot be set through
    // these fields.
    r.Type<AmbulanceHandler>("AmbulanceHandler")
        .Field("patient", &AmbulanceHandler::patient)
        .Field("ambulanceDriver", &AmbulanceHandler::ambulanceDriver)
        .Field("cutSceneCam", &AmbulanceHandler::cutSceneCam)
        .Field("pickingSpot", &AmbulanceHandler::pickingSpot)
        .Field("ambulance", &AmbulanceHandler::ambulance)
        .Field("dummyAmbulance", &AmbulanceHandler::dummyAmbulance);
    r.Type<RoofTopFireHandler>("RoofTopFireHandler")
        .Field("pickingPoint", &RoofTopFireHandler::pickingPoint)
        .Field("cutSceneCam", &RoofTopFireHandler::cutSceneCam)
        .Field("dummyAmbulance", &RoofTopFireHandler::dummyAmbulance)
        .Field("dummyFireCar", &RoofTopFireHandler::dummyFireCar)
        .Field("realAmbulance", &RoofTopFireHandler::realAmbulance)
        .Field("realFireCar", &RoofTopFireHandler::realFireCar)
        .Field("characters", &RoofTopFireHandler::characters)
        .Field("delay", &RoofTopFireHandler::delay);
    r.Type<petrolPumpBlastHandler>("petrolPumpBlastHandler")
        .Field("explosionParticles", &petrolPumpBlastHandler::explosionParticles)
        .Field("repairedCar", &petrolPumpBlastHandler::repairedCar)
        .Field("damagedCar", &petrolPumpBlastHandler::damagedCar)
        .Field("pickingSpot", &petrolPumpBlastHandler::pickingSpot)
        .Field("cutSceneCam", &petrolPumpBlastHandler::cutSceneCam);
    // The three lists belong together by position: entry 0 of cars, burnedCars and explosion make
    // up the first stage, and entries past the third are not used. The times are waits after the
    // previous stage, not moments on a clock: 2, 1 and 1 give blasts at 2, 4 and 6 s.
    r.Type<CarBlastHandler>("CarBlastHandler")
        .Field("cars", &CarBlastHandler::cars)
        .Field("burnedCars", &CarBlastHandler::burnedCars)
        .Field("explosion", &CarBlastHandler::explosion)
        .Field("explosion1Time", &CarBlastHandler::explosion1Time)
        .Field("explosion2Time", &CarBlastHandler::explosion2Time)
        .Field("explosion3Time", &CarBlastHandler::explosion3Time);
}

void RegisterTransport(TypeRegistry& r) {
    using T = TriosLevelHandler;
    // The alias T is local to this function; RegisterTutorial uses the same letter for another
    // class. No member is entered as State here, and `temp` is a Field like the rest.
    r.Type<T>("TriosLevelHandler")
        .Field("cutSceneCam", &T::cutSceneCam)
        .Field("dummyCriminals", &T::dummyCriminals)
        .Field("dummyCivilians", &T::dummyCivilians)
        .Field("pickingPosition1", &T::pickingPosition1)
        .Field("realCivilian", &T::realCivilian)
        .Field("realCriminals", &T::realCriminals)
        .Field("pickingPosition2", &T::pickingPosition2)
        .Field("realCivilian2", &T::realCivilian2)
        .Field("delayTime", &T::delayTime)
        .Field("fadeAmount", &T::fadeAmount)
        .Field("fadeDelay", &T::fadeDelay)
        .Field("blackImage", &T::blackImage)
        .Field("temp", &T::temp)
        .Op("ShowCriminals", &T::ShowCriminals)
        .Op("ShowPickingPosition", &T::ShowPickingPosition)
        .Op("SetSound", &T::SetSound)
        .Op("PoliceStationHandling", &T::PoliceStationHandling)
        .Op("FadeInOutHandler", &T::FadeInOutHandler);
}

void RegisterHeists(TypeRegistry& r) {
    // openingStarted_ is private, so it cannot be named here and stays out of the registry.
    // PoliceStationHandling does not look at it: running that Op directly plays the opening again,
    // whereas OnEnable plays it once. delayTime includes the 2.5 s after the officer's shot, so 5
    // puts the shot at 2.5 s. The officer fields matter only when isDualLevel is set.
    r.Type<HiestHandler>("HiestHandler")
        .Field("cutSceneCam", &HiestHandler::cutSceneCam)
        .Field("dummyCriminals", &HiestHandler::dummyCriminals)
        .Field("realCriminals", &HiestHandler::realCriminals)
        .Field("delayTime", &HiestHandler::delayTime)
        .Field("isDualLevel", &HiestHandler::isDualLevel)
        .Field("dummyOfficers", &HiestHandler::dummyOfficers)
        .Field("realOfficers", &HiestHandler::realOfficers)
        .Field("pickingPosition", &HiestHandler::pickingPosition)
        .Field("OfficerToDie", &HiestHandler::OfficerToDie)
        .Op("ShowPickingPosition", &HiestHandler::ShowPickingPosition)
        .Op("SetSound", &HiestHandler::SetSound)
        .Op("PoliceStationHandling", &HiestHandler::PoliceStationHandling);
}

void RegisterTutorial(TypeRegistry& r) {
    using T = TutorialHandler;
    // isFlying is the one State entry; `temp` and the fade settings are Fields, as in
    // TriosLevelHandler. The five Ops are the tutorial's steps that can be run by name.
    r.Type<T>("TutorialHandler")
        .Field("tutorialTexts", &T::tutorialTexts)
        .Field("joyStickButton", &T::joyStickButton)
        .Field("FlyButton", &T::FlyButton)
        .Field("touchDetails", &T::touchDetails)
        .Field("tutorialTextField", &T::tutorialTextField)
        .Field("tutorialHeading", &T::tutorialHeading)
        .Field("StartPosition", &T::StartPosition)
        .Field("blackImage", &T::blackImage)
        .Field("temp", &T::temp)
        .Field("fadeDelay", &T::fadeDelay)
        .Field("fadeAmount", &T::fadeAmount)
        .Field("myPlayer", &T::myPlayer)
        .Field("pointerToFly", &T::pointerToFly)
        .Field("playerPoint", &T::playerPoint)
        .Field("mapData", &T::mapData)
        .Field("secondPosition", &T::secondPosition)
        .State("isFlying", &T::isFlying)
        .Op("JoyStickTutorial", &T::JoyStickTutorial)
        .Op("ResetPosition", &T::ResetPosition)
        .Op("JoyStickTutorialEnd", &T::JoyStickTutorialEnd)
        .Op("FlyButtonClicked", &T::FlyButtonClicked)
        .Op("FinalPointReached", &T::FinalPointReached);
    // Points back to the tutorial through tutorialHandler, so each walk point needs that reference
    // filled in. `once` is State, as in the rescue triggers.
    r.Type<TutorialWalkPoint>("TutorialWalkPoint")
        .State("once", &TutorialWalkPoint::once)
        .Field("tutorialHandler", &TutorialWalkPoint::tutorialHandler)
        .Field("isLevelComplete", &TutorialWalkPoint::isLevelComplete);
    r.Type<Tutorial_Show_Enabler>("Tutorial_Show_Enabler")
        .Field("transformButton", &Tutorial_Show_Enabler::transformButton)
        .Field("car", &Tutorial_Show_Enabler::car);
}
}

// The only function here that other files can call; the helpers are in an unnamed namespace. A new
// mission type needs its header included above and an entry either in the helper that fits or
// directly below.
void RegisterMissionsTypes() {
    // Bound as a reference: a copy would collect the entries and then be lost at the end of the
    // function.
    TypeRegistry& r = TypeRegistry::Get();
    RegisterRescue(r);
    RegisterIncidents(r);
    RegisterTransport(r);
    RegisterHeists(r);
    RegisterTutorial(r);
    r.Type<TrafficController>("TrafficController")
        .Field("car", &TrafficController::car)
        .Field("wheelAnims", &TrafficController::wheelAnims);
    r.Type<TrafficHandler>("TrafficHandler")
        .Field("trafficCars", &TrafficHandler::trafficCars)
        .Field("civilians", &TrafficHandler::civilians);
    // The limits for the number of enemies are Fields, while numberOfEnemiesToSpawn,
    // positionMatched and lastEnemiesCount are State. lastSpawnPosition and newPositions are in
    // the Field group despite their names. The three Ops are entered separately, so each can be
    // run by name without the others.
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
    // Registered with no members, so that the type itself is known by name.
    r.Type<RobotBattleCutSceneHandler>("RobotBattleCutSceneHandler");
    // A single list, which may hold empty entries: the activator skips them both when switching on
    // and when switching off.
    r.Type<LevelObjectsActivator>("LevelObjectsActivator").Field("objects", &LevelObjectsActivator::objects);
}
