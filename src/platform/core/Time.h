#pragma once
#include <cstdint>

/// The engine's clocks. Scaled time follows timeScale; fixed steps run on the scaled clock.
class Time {
public:
    /// Seconds of scaled time since the engine started, at the start of this frame.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    /// Scaled seconds of this frame; inside FixedUpdate, the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_); }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime_); }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static int64_t frameCount() { return frameCount_; }
    /// A frame counts at most this much unscaled time (a stall does not turn into a burst of
    /// fixed steps); its scaled time is that times timeScale.
    static constexpr double maximumDeltaTime = 0.3333333;

    /// Engine-internal.
    static void Reset();
    static void BeginFrame(double unscaledDt);
    static void SetInFixedStep(bool v) { inFixedStep_ = v; }

private:
    static inline double time_ = 0, unscaledTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline bool inFixedStep_ = false;
    static inline int64_t frameCount_ = 0;
};
