/*
 * Describes AudioSource to the type registry: its settings as fields, `time` as state, isPlaying
 * as a read through its getter, and the four argument-free playback controls as operations, all
 * under the names given here.
 */
#include "platform/audio/AudioRegistration.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

void RegisterAudioTypes() {
    TypeRegistry::Get()
        .Type<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .State("time", &AudioSource::time)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Op("Play", &AudioSource::Play)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause)
        .Op("Stop", &AudioSource::Stop);
}
