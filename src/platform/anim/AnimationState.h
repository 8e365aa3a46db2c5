#pragma once
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"

/// One clip of a legacy Animation, with its own time, speed, wrap mode and blend weight.
class AnimationState {
public:
    /// The clip's name: what Play and CrossFade take.
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    /// Default: the Animation's wrap mode, or else the clip's.
    WrapMode wrapMode = WrapMode::Default;
    float weight = 0;
    /// Playing (its time advances and it takes part in the pose).
    bool enabled = false;

    float length() const { return clip ? clip->length : 0.0f; }
    /// Seconds since it started, not wrapped.
    double time() const { return time_; }
    void SetTime(double t);
    /// Time as a fraction of the length.
    float normalizedTime() const;

private:
    friend class Animation;
    double time_ = 0;
    float targetWeight_ = 0;
    /// Weight change per second while fading; 0 when not fading.
    float fadeRate_ = 0;
    bool stopWhenFaded_ = false;
    /// Events exactly at the current time still fire (nothing was played since the start).
    bool fresh_ = true;
};
