#include <cstring>
#include <string>

#include "Fuzz.h"
#include "platform/audio/SoundSynth.h"

namespace {
// The numbers that reach the voice renderer, each filled from the input: mutated JSON text
// rarely keeps a recipe valid enough to be rendered, so this half feeds the renderer directly
// with extreme, tiny, negative and non-finite values in every field.
const char* const kLayerFields[] = {"freq",     "ratio", "freqEnd", "ratioEnd", "sweep", "detune",  "duty",    "start",
                                    "duration", "gain",  "attack",  "hold",     "decay", "sustain", "release", "drive"};

std::string NumberFrom(const uint8_t*& data, size_t& size) {
    if (size < 2) return "0.1";
    uint8_t kind = data[0];
    double d = 0;
    if (size >= 9 && kind < 0x40) {
        std::memcpy(&d, data + 1, sizeof d);
        data += 9;
        size -= 9;
    } else {
        static const double kPicks[] = {0, 1e-300, 0.001, 0.5, 1, 2, 12, 17.5, 18, 60, 61, 1e3, 2.4e4, 1e9, 1e300, -1};
        d = kPicks[data[1] & 15] * ((kind & 1) ? -1 : 1);
        data += 2;
        size -= 2;
    }
    if (d != d || d > 1e308 || d < -1e308) return "1e999";  // JSON's nearest to an infinity or NaN
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

std::string RecipeFrom(const uint8_t* data, size_t size) {
    std::string layer = "{\"wave\": \"";
    static const char* const kWaves[] = {"sine", "square", "saw", "triangle", "noise"};
    layer += kWaves[size ? data[0] % 5 : 0];
    layer += "\"";
    for (const char* field : kLayerFields) layer += std::string(", \"") + field + "\": " + NumberFrom(data, size);
    layer += ", \"vibrato\": {\"rate\": " + NumberFrom(data, size) + ", \"depth\": " + NumberFrom(data, size) + "}";
    layer += ", \"tremolo\": {\"rate\": " + NumberFrom(data, size) + ", \"depth\": " + NumberFrom(data, size) + "}";
    layer += ", \"filter\": {\"cutoff\": " + NumberFrom(data, size) + ", \"cutoffEnd\": " + NumberFrom(data, size) +
             ", \"q\": " + NumberFrom(data, size) + "}";
    layer += ", \"repeat\": {\"count\": 2, \"interval\": " + NumberFrom(data, size) +
             ", \"pitchJitter\": " + NumberFrom(data, size) + "}}";
    return "{\"length\": 0.2, \"effects\": {\"echo\": {\"time\": " + NumberFrom(data, size) +
           ", \"mix\": 0.3}}, \"layers\": [" + layer + "]}";
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string error;
    SoundSynth::Synthesize(FuzzText(data, size), "fuzz", error);
    SoundSynth::Synthesize(RecipeFrom(data, size), "fuzz", error);
    return 0;
}
