#pragma once
#include "platform/core/Object.h"

/// Moves an opening scene's camera while the opening plays, so that the shot is a dolly, pan or
/// crane instead of a still frame: from where the scene put it, along `travel` (in the camera's
/// own axes: right, up, forward), turning by `pan` degrees about the vertical and `tilt` about its
/// own horizontal, over `duration` seconds of game time, eased in and out. Each enable starts the
/// move again from the pose the camera has then. The travel stops for good where the lens would
/// touch a collider.
class OpeningCameraMove : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Vector3 travel{0, 0, 0};
    float pan = 0;
    float tilt = 0;
    float duration = 6;
    /// Seconds to hold the first frame before moving.
    float delay = 0;
    /// Seconds of the move done so far (the delay included).
    float elapsed = 0;

    /// Where the move stands at `t` of `duration`: 0 at the start, 1 at the end, eased.
    static float Progress(float t, float delay, float duration);

    void OnEnable() override;
    void LateUpdate() override;

private:
    Vector3 startPos_{0, 0, 0};
    Quaternion startRot_{1, 0, 0, 0};
    bool blocked_ = false;
};
