/*
 * Lets key presses and named operations drive the robot, and answers the robot's events with log
 * lines, landing dust, a camera shake and the carried person's figure. Requests go out through
 * HeroCtrl, and the results come back later through static events, which are connected only while
 * the driver is enabled. The scene references are checked before use, so a scene may leave some of
 * them empty.
 */
#include "robot/RobotTestDriver.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "robot/HeroControllerExtension.h"
#include "robot/HeroCtrl.h"
#include "robot/ShakeCamera.h"

void RobotTestDriver::OnEnable() {
    HeroCtrl::RobotFlyingStopped.Add(this, &RobotTestDriver::FlyingStopped);
    HeroControllerExtension::OnLandingEffect.Add(this, &RobotTestDriver::LandingEffect);
    HeroControllerExtension::SwitchPersons.Add(this, &RobotTestDriver::SwitchPersons);
}

// Mirrors OnEnable pair by pair. The events are static and outlive this object, so a subscription
// added there needs its removal here.
void RobotTestDriver::OnDisable() {
    HeroCtrl::RobotFlyingStopped.Remove(this, &RobotTestDriver::FlyingStopped);
    HeroControllerExtension::OnLandingEffect.Remove(this, &RobotTestDriver::LandingEffect);
    HeroControllerExtension::SwitchPersons.Remove(this, &RobotTestDriver::SwitchPersons);
}

void RobotTestDriver::Start() {
    if (!showWeapons) return;
    if (HeroCtrl* r = robot.get())
        if (auto* e = r->GetComponent<HeroControllerExtension>()) e->ShowWeaponary();
}

void RobotTestDriver::Update() {
    if (Input::GetKeyDown("action:fly")) ToggleFlight();
    if (Input::GetKeyDown("action:pickup")) TogglePerson();
    // With three textures the index runs 0, 1, 2, -1 and back to 0; -1 selects the death texture
    // in ShowSkin.
    if (Input::GetKeyDown("K")) {
        // Cycles through the skins and the scorched one.
        skin_ = skin_ + 1 >= static_cast<int>(robotTextures.size()) ? -1 : skin_ + 1;
        ShowSkin(skin_);
    }
}

void RobotTestDriver::ToggleFlight() {
    HeroCtrl* r = robot.get();
    if (!r) return;
    if (r->PlayerState())
        r->StopFlying();
    else
        r->StartFlying();
}

void RobotTestDriver::TogglePerson() {
    HeroCtrl* r = robot.get();
    if (!r) return;
    // GotoNormalMode flips the flag, so it is called only while the flag is set. On the way up the
    // figure stays hidden until the SwitchPersons event shows it.
    if (r->isPersonInHand) {
        if (GameObject* p = personInHand.get()) p->SetActive(false);
        r->GotoNormalMode();
    } else {
        r->PickUpPerson();
    }
}

// HeroCtrl steers flight by Horizontal and Vertical and turns the robot by Horizontal_Touch.
// ReleaseAxes is the counterpart for all four axes.
void RobotTestDriver::HoldHorizontal(float value) { Input::SetAxis("Horizontal", value); }
void RobotTestDriver::HoldVertical(float value) { Input::SetAxis("Vertical", value); }
void RobotTestDriver::HoldTouchX(float value) { Input::SetAxis("Horizontal_Touch", value); }
void RobotTestDriver::HoldTouchY(float value) { Input::SetAxis("Vertical_Touch", value); }

void RobotTestDriver::ReleaseAxes() {
    for (const char* a : {"Horizontal", "Vertical", "Horizontal_Touch", "Vertical_Touch"}) Input::ReleaseAxis(a);
}

void RobotTestDriver::FlyingStopped() {
    HeroCtrl* r = robot.get();
    // HeroCtrl raises the event after both take-off and landing, so the robot's mode is read to
    // tell which it was. Without a robot it logs "walking".
    Debug::Log(std::string("RobotFlyingStopped ") + (r && r->PlayerState() ? "flying" : "walking"));
}

void RobotTestDriver::LandingEffect() {
    Debug::Log("ShakingCam");
    if (GameObject* d = landingDust.get()) d->SetActive(true);
    if (ShakeCamera* s = shake.get()) {
        s->shakeIntensity = 0.2f;
        s->DoShake();
    }
    StartRoutine(HideDust());
}

Routine RobotTestDriver::HideDust() {
    co_await Wait(0.5);
    // The reference is looked up again after the wait, since the dust object may have gone in the
    // meantime.
    if (GameObject* d = landingDust.get()) d->SetActive(false);
}

void RobotTestDriver::SwitchPersons() {
    if (GameObject* p = personInHand.get()) p->SetActive(true);
}

void RobotTestDriver::LogPosition() {
    HeroCtrl* r = robot.get();
    if (!r) return;
    const Vector3 p = r->transform()->position();
    char line[96];
    std::snprintf(line, sizeof line, "robot at %.2f %.2f %.2f", p.x, p.y, p.z);
    Debug::Log(line);
}

// Any negative index means the death texture; an index past the end leaves the material as it is.
void RobotTestDriver::ShowSkin(int index) {
    if (!robotMaterial) return;
    if (index < 0) {
        if (robotDeathTexture) robotMaterial->SetTexture(robotDeathTexture);
    } else if (index < static_cast<int>(robotTextures.size())) {
        robotMaterial->SetTexture(robotTextures[index]);
    }
}

// The event handlers are listed as operations too, so their effects can be set off without the
// robot raising the event.
void RobotTestDriver::Register(TypeRegistry& r) {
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
