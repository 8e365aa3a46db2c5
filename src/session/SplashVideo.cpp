/*
 * Requests the scene named in its data, then logs that name.
 */
#include "session/SplashVideo.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void SplashVideo::Start() {
    SceneManager::LoadScene(sceneToLoad);
    Debug::Log("Loading..." + sceneToLoad);
}
