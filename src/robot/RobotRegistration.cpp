/*
 * Describes the robot's behaviours to the shared TypeRegistry by name. RegisterRobotTypes
 * registers the enums first, then builds one entry per type from chained calls, each pairing a
 * string with a member pointer. The calls sort the members into fields, states, properties and
 * operations. No behaviour is created or run here; the entries only say how to reach members.
 */
#include "robot/RobotRegistration.h"

#include "platform/core/Registry.h"
#include "robot/HeroCamera.h"
#include "robot/HeroControllerExtension.h"
#include "robot/HeroCtrl.h"
#include "robot/RobotTestDriver.h"
#include "robot/ShakeCamera.h"
#include "robot/TrailEffectManager.h"
#include "robot/screenRotation.h"

// In every entry the string repeats the member's identifier exactly. Renaming a member stops its
// pointer from compiling, but the string beside it must be changed by hand, along with whatever
// looks it up by the old name.
void RegisterRobotTypes() {
    // Held by reference, since registrations made on a copy would be lost when the function
    // returns.
    auto& r = TypeRegistry::Get();
    // The enumerators are given as bare names without values, so their order is what ties each
    // name to its enumerator. When an enum changes, its list must follow in the same order.
    r.Enum<BaseState>({"Base", "Climb", "Swim", "Fly", "Combat", "PhysX"});
    r.Enum<WeaponState>({"None", "Sword", "Bow", "Rifle", "Pistol"});
    r.Enum<CameraState>({"FirstPerson", "ThirdPerson", "Orbit"});

    // Some names differ by case alone: "grounded" is a State and "Grounded" a Property, so a
    // lookup must keep the exact case. PlayerState is a member function without arguments,
    // registered as a Property; RobotTestDriver calls it to tell flying from walking. The four
    // methods that the driver calls on key presses, such as StartFlying, are Ops here.
    r.Type<HeroCtrl>("HeroCtrl")
        .Field("groundLayers", &HeroCtrl::groundLayers)
        .Field("wallRunLayers", &HeroCtrl::wallRunLayers)
        .Field("canRotate", &HeroCtrl::canRotate)
        .Field("rotSpeed", &HeroCtrl::rotSpeed)
        .Field("baseDrag", &HeroCtrl::baseDrag)
        .Field("animSpeed", &HeroCtrl::animSpeed)
        .Field("moveSpeed", &HeroCtrl::moveSpeed)
        .Field("groundedDistance", &HeroCtrl::groundedDistance)
        .Field("setFloatDampTime", &HeroCtrl::setFloatDampTime)
        .Field("canDrawHolster", &HeroCtrl::canDrawHolster)
        .Field("canWallRun", &HeroCtrl::canWallRun)
        .Field("canFly", &HeroCtrl::canFly)
        .Field("flySpeed", &HeroCtrl::flySpeed)
        .Field("flyRotSpeed", &HeroCtrl::flyRotSpeed)
        .Field("flyDrag", &HeroCtrl::flyDrag)
        .Field("diveRotSpeed", &HeroCtrl::diveRotSpeed)
        .Field("useIdleFeetPlacement", &HeroCtrl::useIdleFeetPlacement)
        .Field("rootBone", &HeroCtrl::rootBone)
        .Field("animCtrl", &HeroCtrl::animCtrl)
        .Field("model", &HeroCtrl::model)
        .State("baseState", &HeroCtrl::baseState)
        .State("weaponState", &HeroCtrl::weaponState)
        .State("grounded", &HeroCtrl::grounded)
        .State("groundHit", &HeroCtrl::groundHit)
        .State("h", &HeroCtrl::h)
        .State("v", &HeroCtrl::v)
        .State("mX", &HeroCtrl::mX)
        .State("doCombat", &HeroCtrl::doCombat)
        .State("doFly", &HeroCtrl::doFly)
        .State("isFlying", &HeroCtrl::isFlying)
        .State("isNotFlying", &HeroCtrl::isNotFlying)
        .State("isPersonInHand", &HeroCtrl::isPersonInHand)
        .State("groundTime", &HeroCtrl::groundTime)
        .State("curAngle", &HeroCtrl::curAngle)
        .State("cam", &HeroCtrl::cam)
        .State("bones", &HeroCtrl::bones)
        .Property("Grounded", &HeroCtrl::Grounded)
        .Property("PlayerState", &HeroCtrl::PlayerState)
        .Property("currentSet", &HeroCtrl::currentSet)
        .Property("speed", &HeroCtrl::speed)
        .Property("height", &HeroCtrl::height)
        .Op("StartFlying", &HeroCtrl::StartFlying)
        .Op("StopFlying", &HeroCtrl::StopFlying)
        .Op("PickUpPerson", &HeroCtrl::PickUpPerson)
        .Op("SetPickUpAnimValue", &HeroCtrl::SetPickUpAnimValue)
        .Op("ChangeAnimator", &HeroCtrl::ChangeAnimator)
        .Op("GotoNormalMode", &HeroCtrl::GotoNormalMode);

    // The events that RobotTestDriver subscribes to, OnLandingEffect and SwitchPersons, are static
    // and have no entry here. SwitchPersonInHand is an operation, not to be confused with the
    // SwitchPersons event.
    r.Type<HeroControllerExtension>("HeroControllerExtension")
        .Field("healthLeft", &HeroControllerExtension::healthLeft)
        .Field("totalHealth", &HeroControllerExtension::totalHealth)
        .Field("miniGun", &HeroControllerExtension::miniGun)
        .Field("rocketLauncher", &HeroControllerExtension::rocketLauncher)
        .Field("flyParticles", &HeroControllerExtension::flyParticles)
        .Property("normalizeHealth", &HeroControllerExtension::normalizeHealth)
        .Op("ApplyDamage", &HeroControllerExtension::ApplyDamage)
        .Op("AddHealth", &HeroControllerExtension::AddHealth)
        .Op("ShowWeaponary", &HeroControllerExtension::ShowWeaponary)
        .Op("SetFlyParticles", &HeroControllerExtension::SetFlyParticles)
        .Op("pickupAnimHandler", &HeroControllerExtension::pickupAnimHandler)
        .Op("HasPickedUp", &HeroControllerExtension::HasPickedUp)
        .Op("SwitchPersonInHand", &HeroControllerExtension::SwitchPersonInHand)
        .Op("HandleLandingEffect", &HeroControllerExtension::HandleLandingEffect);

    // The behaviour sets both members itself: Start finds trailRender on the same object, and the
    // routines flip isMoveUp. No Op is needed to run it, as the cycle begins in Start.
    r.Type<TrailEffectManager>("TrailEffectManager")
        .State("trailRender", &TrailEffectManager::trailRender)
        .State("isMoveUp", &TrailEffectManager::isMoveUp);

    // "cam" is a Field here but a State in HeroCtrl and screenRotation, so the kind has to be
    // checked per type, not by name.
    r.Type<HeroCamera>("HeroCamera")
        .Field("collisionLayers", &HeroCamera::collisionLayers)
        .Field("heroHeight", &HeroCamera::heroHeight)
        .Field("heroDistance", &HeroCamera::heroDistance)
        .Field("minDistance", &HeroCamera::minDistance)
        .Field("maxDistance", &HeroCamera::maxDistance)
        .Field("zoomRate", &HeroCamera::zoomRate)
        .Field("zoomDampening", &HeroCamera::zoomDampening)
        .Field("xSpeed", &HeroCamera::xSpeed)
        .Field("ySpeed", &HeroCamera::ySpeed)
        .Field("invertMouseY", &HeroCamera::invertMouseY)
        .Field("rotationDampening", &HeroCamera::rotationDampening)
        .Field("offsetFromWall", &HeroCamera::offsetFromWall)
        .Field("useIdleOrbit", &HeroCamera::useIdleOrbit)
        .Field("cam", &HeroCamera::cam)
        .State("camState", &HeroCamera::camState)
        .State("hero", &HeroCamera::hero)
        .State("minAngleY", &HeroCamera::minAngleY)
        .State("maxAngleY", &HeroCamera::maxAngleY)
        .State("xAngl", &HeroCamera::xAngl)
        .State("yAngl", &HeroCamera::yAngl)
        .State("curDist", &HeroCamera::curDist)
        .State("desDist", &HeroCamera::desDist)
        .State("finalDist", &HeroCamera::finalDist)
        .State("hCtrl", &HeroCamera::hCtrl);

    // Callers write shakeIntensity before each DoShake, as the driver does on landing.
    // ProcessShake is left out: started by itself, it would shake around whatever pose was
    // recorded last, because only DoShake records a new one.
    r.Type<ShakeCamera>("ShakeCamera")
        .Field("shakePosition", &ShakeCamera::shakePosition)
        .Field("shakeRotation", &ShakeCamera::shakeRotation)
        .Field("shakeDecay", &ShakeCamera::shakeDecay)
        .State("shakeIntensity", &ShakeCamera::shakeIntensity)
        .State("OriginalPos", &ShakeCamera::OriginalPos)
        .State("OriginalRot", &ShakeCamera::OriginalRot)
        .State("isShakeRunning", &ShakeCamera::isShakeRunning)
        .Op("DoShake", &ShakeCamera::DoShake);

    // The State members are the ones the behaviour writes: Awake fills cam, while LateUpdate
    // stores the axis value and adds to angleH. A value put into angleH shows at the next
    // LateUpdate.
    r.Type<screenRotation>("screenRotation")
        .Field("player", &screenRotation::player)
        .Field("pivotOffset", &screenRotation::pivotOffset)
        .Field("camOffset", &screenRotation::camOffset)
        .Field("horizontalAimingSpeed", &screenRotation::horizontalAimingSpeed)
        .Field("verticalAimingSpeed", &screenRotation::verticalAimingSpeed)
        .Field("maxVerticalAngle", &screenRotation::maxVerticalAngle)
        .Field("minVerticalAngle", &screenRotation::minVerticalAngle)
        .Field("mouseSensitivity", &screenRotation::mouseSensitivity)
        .Field("fieldOfView", &screenRotation::fieldOfView)
        .State("angleH", &screenRotation::angleH)
        .State("horizontalMovementValue", &screenRotation::horizontalMovementValue)
        .State("cam", &screenRotation::cam);

    // Signatures differ: ToggleFlight takes nothing, HoldHorizontal a float, ShowSkin an int.
    // Overloading one of these methods would make its address ambiguous here without a cast.
    // FlyingStopped, LandingEffect and SwitchPersons are also event handlers, so calling them by
    // name plays the response without the robot raising the event.
    r.Type<RobotTestDriver>("RobotTestDriver")
        .Field("robot", &RobotTestDriver::robot)
        .Field("shake", &RobotTestDriver::shake)
        .Field("landingDust", &RobotTestDriver::landingDust)
        .Field("personInHand", &RobotTestDriver::personInHand)
        .Field("showWeapons", &RobotTestDriver::showWeapons)
        .Field("robotMaterial", &RobotTestDriver::robotMaterial)
        .Field("robotTextures", &RobotTestDriver::robotTextures)
        .Field("robotDeathTexture", &RobotTestDriver::robotDeathTexture)
        .Op("ToggleFlight", &RobotTestDriver::ToggleFlight)
        .Op("TogglePerson", &RobotTestDriver::TogglePerson)
        .Op("HoldHorizontal", &RobotTestDriver::HoldHorizontal)
        .Op("HoldVertical", &RobotTestDriver::HoldVertical)
        .Op("HoldTouchX", &RobotTestDriver::HoldTouchX)
        .Op("HoldTouchY", &RobotTestDriver::HoldTouchY)
        .Op("ReleaseAxes", &RobotTestDriver::ReleaseAxes)
        .Op("LogPosition", &RobotTestDriver::LogPosition)
        .Op("ShowSkin", &RobotTestDriver::ShowSkin)
        .Op("FlyingStopped", &RobotTestDriver::FlyingStopped)
        .Op("LandingEffect", &RobotTestDriver::LandingEffect)
        .Op("SwitchPersons", &RobotTestDriver::SwitchPersons);
}
