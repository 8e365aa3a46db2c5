/*
 * Requests the fixed scene "GamePlay" at Start, so it registers no fields.
 */
#include "session/dummyLoading.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void dummyLoading::Start() { SceneManager::LoadScene("GamePlay"); }

void dummyLoading::Register(TypeRegistry& r) { r.Type<dummyLoading>("dummyLoading"); }
