/*
 * Adds the AudioSource type to the shared type registry.
 */
#include "platform/audio/AudioRegistration.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

void RegisterAudioTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    AudioSource::Register(r);
}
