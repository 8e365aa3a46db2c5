#include "app/Registration.h"

#include "city/CityTypes.h"
#include "combat/CombatTypes.h"
#include "gameplay/GameplayTypes.h"
#include "menus/MenusTypes.h"
#include "missions/MissionsTypes.h"
#include "platform/ads/AdsTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/native/NativeTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/path/PathTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UiTypes.h"
#include "robot/RobotTypes.h"
#include "services/ServicesTypes.h"
#include "session/SessionTypes.h"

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
