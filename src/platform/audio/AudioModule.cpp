/*
 * Makes a backend the current one, which sources reach through AudioBackend::Current(), and drives
 * it from Render until the module is destroyed.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/core/Log.h"

AudioModule::AudioModule(Output output) {
    if (output == Output::Device) {
        std::string error;
        backend_ = OpenALAudioBackend::OpenDevice(error);
        if (backend_) {
            usesDevice_ = true;
        } else {
            Debug::Log("No audio device (" + error + "); the game runs without sound");
        }
    }
    // Covers both Output::Null and a device that failed to open, so backend_ is never null for
    // Render and backend().
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    AudioBackend::SetCurrent(backend_.get());
}

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    usesDevice_ = dynamic_cast<NullAudioBackend*>(backend_.get()) == nullptr;
    AudioBackend::SetCurrent(backend_.get());
}

AudioModule::~AudioModule() {
    // A module that dies before its engine must not be called by it any more.
    if (Engine::Exists()) Engine::Get().RemoveModule(this);
    // Another module may have installed its own backend since; clearing that one would cut off its
    // sources.
    if (&AudioBackend::Current() == backend_.get()) AudioBackend::SetCurrent(nullptr);
}

void AudioModule::Render() {
    AudioClip::ReportFailures();
    // Sync must not enable or disable sources, because this loop walks the live list.
    for (AudioSource* source : AudioSource::Enabled()) source->Sync();
    backend_->Update();
}
