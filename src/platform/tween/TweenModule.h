#pragma once
#include "platform/core/Engine.h"

/// Advances every tween in the animation phase of the frame (after Update and routines, before
/// LateUpdate); a scene unload drops them all.
class TweenModule : public EngineModule {
public:
    void Animate() override;
    void SceneUnloading() override;
};
