/*
 * Passes the one registry returned by TypeRegistry::Get to the static Register of each session
 * class in turn, so a class describes itself beside its own code and a new one needs its own call
 * here.
 */
#include "session/SessionRegistration.h"

#include "platform/core/Registry.h"
#include "session/Captions.h"
#include "session/DailyRewardManager.h"
#include "session/GameConstants.h"
#include "session/GameManager.h"
#include "session/LoadingHandler.h"
#include "session/SoundManager.h"
#include "session/SplashVideo.h"
#include "session/dummyLoading.h"

void RegisterSessionTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    GameConstants::Register(r);
    GameManager::Register(r);
    SplashVideo::Register(r);
    dummyLoading::Register(r);
    LoadingHandler::Register(r);
    SoundManager::Register(r);
    Captions::Register(r);
    DailyRewardManager::Register(r);
}
