#include "app/Registration.h"

#include "city/CityRegistration.h"
#include "combat/CombatRegistration.h"
#include "gameplay/GameplayRegistration.h"
#include "menus/MenusRegistration.h"
#include "missions/MissionsRegistration.h"
#include "platform/ads/AdsRegistration.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/audio/AudioRegistration.h"
#include "platform/native/NativeRegistration.h"
#include "platform/nav/NavRegistration.h"
#include "platform/path/PathRegistration.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderRegistration.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/ui/UiRegistration.h"
#include "robot/RobotRegistration.h"
#include "services/ServicesRegistration.h"
#include "session/SessionRegistration.h"

void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterTweenTypes();
    RegisterPathTypes();
    RegisterUiTypes();
    RegisterAdsTypes();
    RegisterNativeTypes();
    RegisterSessionTypes();
    RegisterMenusTypes();
    RegisterCityTypes();
    RegisterMissionsTypes();
    RegisterRobotTypes();
    RegisterCombatTypes();
    RegisterServicesTypes();
    RegisterGameplayTypes();
}
