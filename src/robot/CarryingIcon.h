#pragma once
#include "platform/core/Object.h"

class HeroCtrl;

/// Shows the HUD's carrying badge while the robot holds a person, so that the player knows the
/// pick-up took and that the robot now flies with someone in its care.
class CarryingIcon : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<HeroCtrl> robot;
    Ref<GameObject> icon;

    void LateUpdate() override;
};
