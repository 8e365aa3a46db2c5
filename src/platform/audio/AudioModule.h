#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

/// The audio subsystem: owns the backend that sources play on and, at the end of every frame,
/// passes each enabled source's changes on and frees the voices that ended.
class AudioModule : public EngineModule {
public:
    enum class Output {
        /// No device: exact state only (headless runs and tests).
        Null,
        /// The default output device; without one, the null backend and one log line saying so.
        Device,
    };
    explicit AudioModule(Output output = Output::Null);
    /// Uses a given backend (tests pass a loopback device).
    explicit AudioModule(std::unique_ptr<AudioBackend> backend);
    ~AudioModule() override;

    AudioBackend& backend() { return *backend_; }
    /// True when sound really goes to a device.
    bool usesDevice() const { return usesDevice_; }

    /// Last in the frame: sources pass on their changes, then the backend frees ended voices.
    void Render();
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Audio, 0, "audio", [this] { Render(); }}};
    }

private:
    std::unique_ptr<AudioBackend> backend_;
    bool usesDevice_ = false;
};
