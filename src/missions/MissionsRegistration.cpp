/*
 * Hands the one type registry to the Register function of each mission behaviour in turn.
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
#include "missions/OpeningCameraMove.h"
#include "missions/OpeningStage.h"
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

void RegisterMissionsTypes() {
    // Nothing is discovered automatically: a new behaviour needs both its include above and its
    // call below, or this function leaves it unregistered.
    TypeRegistry& r = TypeRegistry::Get();
    PickUpHandler::Register(r);
    DropPerson::Register(r);
    FinalSpotHandler::Register(r);
    PersonSwitchingHandler::Register(r);
    PersonHitHandler::Register(r);
    MapMarker::Register(r);
    // AccidentHandler, AmbulanceHandler and HiestHandler each declare a static ShowLevelObjective
    // event of their own. Raising one does not reach listeners of the others, so a listener has to
    // subscribe to each type it serves.
    AccidentHandler::Register(r);
    AmbulanceHandler::Register(r);
    RoofTopFireHandler::Register(r);
    petrolPumpBlastHandler::Register(r);
    CarBlastHandler::Register(r);
    TriosLevelHandler::Register(r);
    HiestHandler::Register(r);
    TutorialHandler::Register(r);
    TutorialWalkPoint::Register(r);
    Tutorial_Show_Enabler::Register(r);
    TrafficController::Register(r);
    TrafficHandler::Register(r);
    RobotBattleHandler::Register(r);
    RobotBattleCutSceneHandler::Register(r);
    LevelObjectsActivator::Register(r);
    // Both of these work from the transform of the object they sit on: OpeningCameraMove moves it,
    // and OpeningStage reads it as the lens.
    OpeningCameraMove::Register(r);
    OpeningStage::Register(r);
}
