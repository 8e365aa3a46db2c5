/*
 * Requests the scene named by the registered field sceneToLoad when Start runs, then logs that
 * name.
 */
#include "session/SplashVideo.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

void SplashVideo::Start() {
    SceneManager::LoadScene(sceneToLoad);
    Debug::Log("Loading..." + sceneToLoad);
}

void SplashVideo::Register(TypeRegistry& r) {
    r.Type<SplashVideo>("SplashVideo").Field("sceneToLoad", &SplashVideo::sceneToLoad);
}
