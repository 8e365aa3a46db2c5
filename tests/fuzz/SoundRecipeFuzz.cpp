/*
 * Synthesizes a sound from the input as recipe text, ignoring the error it reports.
 */
#include "Fuzz.h"
#include "platform/audio/SoundSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string error;
    SoundSynth::Synthesize(FuzzText(data, size), "fuzz", error);
    return 0;
}
