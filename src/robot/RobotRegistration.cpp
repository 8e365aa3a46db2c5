/*
 * Enters the robot's behaviour types in the one shared TypeRegistry by calling the static Register
 * of each.
 */
#include "robot/RobotRegistration.h"

#include "platform/core/Registry.h"
#include "robot/CarryPose.h"
#include "robot/CarryingIcon.h"
#include "robot/HeroCamera.h"
#include "robot/HeroControllerExtension.h"
#include "robot/HeroCtrl.h"
#include "robot/RobotTestDriver.h"
#include "robot/ShakeCamera.h"
#include "robot/TrailEffectManager.h"
#include "robot/screenRotation.h"

// A new robot behaviour needs its include above and its own call here; the calls share nothing but
// r.
void RegisterRobotTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    HeroCtrl::Register(r);
    HeroControllerExtension::Register(r);
    TrailEffectManager::Register(r);
    HeroCamera::Register(r);
    CarryPose::Register(r);
    CarryingIcon::Register(r);
    ShakeCamera::Register(r);
    screenRotation::Register(r);
    RobotTestDriver::Register(r);
}
