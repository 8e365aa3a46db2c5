/*
 * Advances the scaled and unscaled clocks once per frame.
 */
#include "platform/core/Time.h"

#include <algorithm>

void Time::Reset() {
    time_ = unscaledTime_ = deltaTime_ = unscaledDeltaTime_ = 0;
    timeScale_ = 1.0f;
    inFixedStep_ = false;
    frameCount_ = 0;
}

void Time::BeginFrame(double unscaledDt) {
    unscaledDeltaTime_ = unscaledDt;
    unscaledTime_ += unscaledDt;
    // With timeScale 0.5, a 2 s stall adds about 0.167 s here but the full 2 s to unscaledTime_.
    deltaTime_ = std::min(unscaledDt, maximumDeltaTime) * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}
