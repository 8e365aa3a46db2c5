#include "Fuzz.h"
#include "platform/input/ReplayFile.h"

// The input is a whole replay file, as --replay or the main menu opens it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    try {
        Replay r = Replay::Decode(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.sgr");
        // What a good file gives must write back to a file that reads the same.
        Replay again = Replay::Decode(r.Encode(), "again.sgr");
        if (again.steps != r.steps || again.inputs.size() != r.inputs.size() ||
            again.commands.size() != r.commands.size())
            __builtin_trap();
    } catch (const ReplayError&) {
    }
    return 0;
}
