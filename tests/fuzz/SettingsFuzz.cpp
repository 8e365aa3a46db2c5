#include <fstream>
#include <sstream>

#include "Fuzz.h"
#include "platform/core/Settings.h"

// The input is an override file over the shipped settings, as --settings gives it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    static const std::string base = [] {
        std::ifstream in(SKYGUARD_SOURCE_DIR "/assets/settings.toml");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }();
    std::string error;
    Settings::Clear();
    if (!Settings::LoadText(base, error)) __builtin_trap();
    Settings::LoadText(FuzzText(data, size), error);
    Settings::GetNumber("ads.video_s");
    Settings::GetString("links.privacy");
    Settings::Count("brands");
    return 0;
}
