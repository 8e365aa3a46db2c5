/*
 * Setting a state's time also re-arms events lying exactly at that time.
 */
#include "platform/anim/AnimationState.h"

void AnimationState::SetTime(double t) {
    time_ = t;
    fresh_ = true;
}

// Not wrapped: 3 s into a 2 s clip gives 1.5.
float AnimationState::normalizedTime() const {
    float len = length();
    return len > 0 ? static_cast<float>(time_ / len) : 0.0f;
}
