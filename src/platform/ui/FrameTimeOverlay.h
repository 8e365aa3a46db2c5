#pragma once
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

class Text;

/// What one frame cost, in milliseconds: all of it (from one frame's start to the next), the
/// simulation (input, behaviours, physics, animation, UI), the renderer's own work, and the wait
/// for the driver (rasterising and presenting).
struct FrameTimes {
    double frameMs = 0;
    double simulationMs = 0;
    double renderMs = 0;
    double driverMs = 0;
};

/// The frame-time overlay (prefab FrameTimes, toggled with F3): the average and the worst of
/// the last second of frames, refreshed four times a second.
class FrameTimeOverlay : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<Text> label;

    /// Called by the app once per frame, shown or not.
    static void Record(const FrameTimes& t);
    void Update() override;

private:
    double sinceRefresh_ = 1;
};
