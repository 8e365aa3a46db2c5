/*
 * Passes each frame's scaled and unscaled time to the tweens; clears them on unload.
 */
#include "platform/tween/TweenModule.h"

#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

void TweenModule::Animate() { Tween::Step(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenModule::SceneUnloading() { Tween::Clear(); }
