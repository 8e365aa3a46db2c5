#pragma once
#include "platform/core/Engine.h"

/// Runs every particle system and trail each frame (in the Effects phase), headless or not.
/// The app adds it in every mode; the renderer only draws what it holds.
class ParticleModule : public EngineModule {
public:
    void Animate();
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Effects, 0, "particles", [this] { Animate(); }}};
    }
};
