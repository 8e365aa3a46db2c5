#pragma once
#include <vector>

#include "platform/core/Engine.h"

class Animation;
class Animator;

/// Runs every enabled Animation and Animator in the Animation phase of the frame: first each
/// player advances, writes its pose and calls its events; then root motion is handed over
/// (OnAnimatorMove, or applied by the animator); then each animator's IK pass (OnAnimatorIK per IK
/// layer, then the limbs are solved).
class AnimationModule : public EngineModule {
public:
    void Animate();
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Animation, 0, "animators", [this] { Animate(); }}};
    }

    /// Engine-internal: players join while enabled.
    static void Attach(Animation* a);
    static void Detach(Animation* a);
    static void Attach(Animator* a);
    static void Detach(Animator* a);
};
