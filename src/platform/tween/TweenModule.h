#pragma once
#include "platform/core/Engine.h"

/// Advances every tween in the Tweens phase of the frame (after Update, the routines and
/// navigation, before animation and LateUpdate); a scene unload drops them all.
class TweenModule : public EngineModule {
public:
    void Animate();
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Tweens, 0, "tweens", [this] { Animate(); }}};
    }
    void SceneUnloading() override;
};
