/*
 * Parses the input as material text, leaving both result and error text unchecked.
 */
#include "Fuzz.h"
#include "platform/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string error;
    Material::Parse("fuzz", FuzzText(data, size), &error);
    return 0;
}
