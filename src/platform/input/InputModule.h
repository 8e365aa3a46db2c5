#pragma once
#include "platform/core/Engine.h"

/// Hooks the input layer into the frame: turns the device events of the last frame into this
/// frame's keys, pointers and axes at the start of the input phase.
class InputModule : public EngineModule {
public:
    /// Starts from a clean input state.
    InputModule();
    /// Leaves the engine if it is still running.
    ~InputModule() override;
    void Input();
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Input, 0, "devices", [this] { Input(); }}};
    }
};
