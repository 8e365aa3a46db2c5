#pragma once
#include <functional>
#include <string>

#include "platform/core/Mathf.h"
#include "platform/core/Value.h"

class GameObject;

/// Easing curves of tweens (those of the tweening library).
enum class Easing {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
};

/// The rest of a tween's settings.
struct TweenOptions {
    Easing easing = Easing::OutExpo;
    /// Operation called on every behaviour of `onCompleteTarget` (default: the tweened object)
    /// that has it, once, when the tween ends; empty for none.
    std::string onComplete;
    GameObject* onCompleteTarget = nullptr;
    /// Passed to the operation when not null.
    Value onCompleteArgument;
    /// Seconds before it starts moving; the start value is taken when it starts.
    float delay = 0;
    /// Follow real time instead of scaled time.
    bool ignoreTimeScale = false;
    /// Move and rotate in the parent's space instead of world space.
    bool local = false;
};

/// Tweens: an object's position, rotation or scale (or a value) eased to a target over a time.
/// They run in the Tweens phase (TweenModule), follow scaled time by default, end at
/// the target exactly, and stop silently when their object is destroyed. A new tween of the same
/// kind on an object replaces the running one. An inactive object's tweens wait.
class Tween {
public:
    /// Moves `obj` to a world position over `seconds`; calls `onCompleteOperation` at the end on
    /// the behaviours of `onCompleteTarget` (default: `obj`). Returns an id for Stop(id).
    static int MoveTo(GameObject* obj, const Vector3& target, float seconds, Easing easing = Easing::OutExpo,
                      const std::string& onCompleteOperation = "", GameObject* onCompleteTarget = nullptr);
    static int MoveTo(GameObject* obj, const Vector3& target, float seconds, const TweenOptions& options);
    /// Moves by an offset (world space, or the parent's with `local`).
    static int MoveBy(GameObject* obj, const Vector3& offset, float seconds, const TweenOptions& options = {});
    /// Turns to a world rotation (Euler angles in degrees also work through Quat::Euler).
    static int RotateTo(GameObject* obj, const Quaternion& target, float seconds, const TweenOptions& options = {});
    /// Scales (local scale) to a size.
    static int ScaleTo(GameObject* obj, const Vector3& target, float seconds, const TweenOptions& options = {});
    /// Eases a number from `from` to `to`, handing each value to `onUpdate`; lives as long as `owner`.
    static int ValueTo(GameObject* owner, float from, float to, float seconds, std::function<void(float)> onUpdate,
                       const TweenOptions& options = {});

    /// Stops every tween of an object (no completion call).
    static void Stop(GameObject* obj);
    static void Stop(int id);
    static bool IsTweening(GameObject* obj);
    static size_t Count();
    /// Drops every tween (scene unload).
    static void Clear();
    /// The curve at t in 0..1.
    static float Ease(Easing easing, float t);

    /// Engine-internal (the tween module): advances every tween by this frame's time.
    static void Step(float scaledDt, float unscaledDt);
};
