/*
 * Feeds raw bytes to the city map parser and accepts a CityMapError as a refusal.
 */
#include "Fuzz.h"
#include "city/CityMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    try {
        CityMap::Parse(FuzzText(data, size), "fuzz.city");
    } catch (const CityMapError&) {
    }
    return 0;
}
