#pragma once
// Shared by the fuzz targets: each is one libFuzzer entry point over one of the game's readers.
// A reader may refuse an input with its own error (that is the point of it); anything else
// escaping, a crash, a hang or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline std::string FuzzText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Once per process: the game's assets as the assets root (prefab and clip references resolve
/// against them) and a quiet log.
inline void FuzzSetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    Debug::SetEcho(false);
    SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
}
