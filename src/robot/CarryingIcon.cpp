/*
 * Polls the robot once per frame and mirrors its carrying state onto the badge object.
 */
#include "robot/CarryingIcon.h"

#include "platform/core/Registry.h"
#include "robot/HeroCtrl.h"

void CarryingIcon::LateUpdate() {
    GameObject* badge = icon.get();
    if (!badge) return;
    const HeroCtrl* r = robot.get();
    // A missing or inactive robot counts as not carrying, so the badge goes off.
    const bool carrying = r && r->isPersonInHand && r->gameObject()->activeInHierarchy();
    if (badge->activeSelf() != carrying) badge->SetActive(carrying);
}

void CarryingIcon::Register(TypeRegistry& r) {
    r.Type<CarryingIcon>("CarryingIcon").Field("robot", &CarryingIcon::robot).Field("icon", &CarryingIcon::icon);
}
