/*
 * Stamps named moments with the milliseconds since a clock reading taken during static
 * initialisation, keeps them in one shared list and prints the gaps between them.
 */
#include "platform/core/StartupTrace.h"

#include <chrono>
#include <cstdio>

namespace {
// A steady clock, so changing the system time cannot bend the gaps.
const auto programStart = std::chrono::steady_clock::now();
std::vector<StartupTrace::Step>& AllMarks() {
    static std::vector<StartupTrace::Step> marks;
    return marks;
}
}

double StartupTrace::NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart).count();
}

void StartupTrace::Mark(const std::string& what) {
    // Scene loads go on marking for as long as the game runs: only the start is kept.
    if (AllMarks().size() < 64) AllMarks().push_back({what, NowMs()});
}

const std::vector<StartupTrace::Step>& StartupTrace::Marks() { return AllMarks(); }

std::string StartupTrace::Summary() {
    std::string out;
    double last = 0;
    for (const auto& m : AllMarks()) {
        char buf[32];
        // Marks at 12.3 and 16.8 print +12.3 and +4.5; the first counts from zero.
        std::snprintf(buf, sizeof buf, "=+%.1f", m.atMs - last);
        if (!out.empty()) out += ' ';
        out += m.what + buf;
        last = m.atMs;
    }
    return out;
}
