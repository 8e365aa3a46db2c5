#include "Fuzz.h"
#include "platform/anim/AnimFiles.h"
#include "platform/anim/AnimationClip.h"

// Clips, controllers and avatars share one reader: every input goes to all three.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string text = FuzzText(data, size);
    try {
        AnimFiles::ParseClip(text, "fuzz.clip.json");
    } catch (const AnimationLoadError&) {
    }
    try {
        AnimFiles::ParseController(text, "fuzz.controller.json");
    } catch (const AnimationLoadError&) {
    }
    try {
        AnimFiles::ParseAvatar(text, "fuzz.avatar.json");
    } catch (const AnimationLoadError&) {
    }
    return 0;
}
