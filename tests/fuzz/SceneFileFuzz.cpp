/*
 * Hands the input to the scene parser and accepts a SceneLoadError as a refusal.
 */
#include "Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    try {
        SceneFiles::ParseScene(FuzzText(data, size), "fuzz.json");
    } catch (const SceneLoadError&) {
    }
    return 0;
}
