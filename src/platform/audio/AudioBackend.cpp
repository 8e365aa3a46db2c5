/*
 * Keeps the backend that sounds play on: Current gives the installed one or else a shared null
 * backend, and a backend that is destroyed while installed uninstalls itself.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/audio/NullAudioBackend.h"

namespace {
uint64_t nextSerial = 1;
AudioBackend* current = nullptr;

NullAudioBackend& Fallback() {
    static NullAudioBackend fallback;
    return fallback;
}
}

AudioBackend::AudioBackend() : serial_(nextSerial++) {}

AudioBackend::~AudioBackend() {
    if (current == this) current = nullptr;
}

AudioBackend& AudioBackend::Current() { return current ? *current : Fallback(); }

void AudioBackend::SetCurrent(AudioBackend* backend) { current = backend; }

NullAudioBackend* AudioBackend::CurrentNull() { return dynamic_cast<NullAudioBackend*>(&Current()); }
