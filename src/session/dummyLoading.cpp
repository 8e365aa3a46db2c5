/*
 * Asks for the fixed scene "GamePlay" when it starts.
 */
#include "session/dummyLoading.h"

#include "platform/core/Engine.h"

void dummyLoading::Start() { SceneManager::LoadScene("GamePlay"); }
