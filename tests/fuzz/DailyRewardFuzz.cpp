#include "Fuzz.h"
#include "platform/core/DateTime.h"
#include "platform/core/TimeSpan.h"

// The daily reward's stored values: "sysString" (a packed date-time as decimal text) and
// "differnce" (a time span as text), each line of the input one of them, then the sums the
// reward clock makes of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string text = FuzzText(data, size);
    size_t nl = text.find('\n');
    std::string first = text.substr(0, nl), second = nl == std::string::npos ? text : text.substr(nl + 1);

    DateTime now = DateTime::Now();
    DateTime saved = DateTime::ParseBinaryText(first).value_or(now);
    TimeSpan away = now - saved;
    TimeSpan difference = TimeSpan::Parse(second).value_or(away) + away;
    // What is written back must read back as the same value.
    std::string written = difference.ToString();
    auto again = TimeSpan::Parse(written);
    if (!again || again->ticks != difference.ticks) __builtin_trap();
    auto packed = DateTime::ParseBinaryText(std::to_string(saved.ToBinary()));
    if (!packed) __builtin_trap();
    return 0;
}
