/*
 * Keeps a shared rolling history of frame costs and writes its averages and worst values into a
 * text label. Record appends a frame and trims the history on each call, independent of any
 * overlay object, so Update has data to show as soon as the overlay appears. Update only reads
 * that history, at most once every quarter second.
 */
#include "platform/ui/FrameTimeOverlay.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace {
std::deque<FrameTimes>& History() {
    static std::deque<FrameTimes> h;
    return h;
}
}

void FrameTimeOverlay::Record(const FrameTimes& t) {
    auto& h = History();
    h.push_back(t);
    // About a second of frames at the rates that matter; fewer when frames are slow.
    double total = 0;
    for (const FrameTimes& f : h) total += f.frameMs;
    // At least one frame stays, even one longer than a second. With steady 100 ms frames the
    // eleventh makes the total 1100; 1100 - 100 reaches 1000, so the oldest goes and ten remain.
    while (h.size() > 1 && (h.size() > 240 || total - h.front().frameMs >= 1000)) {
        total -= h.front().frameMs;
        h.pop_front();
    }
}

void FrameTimeOverlay::Update() {
    sinceRefresh_ += Time::unscaledDeltaTime();
    Text* text = label.get();
    // The counter starts at 1, so the first Update with a label does not wait.
    if (!text || sinceRefresh_ < 0.25) return;
    sinceRefresh_ = 0;
    const auto& h = History();
    if (h.empty()) return;
    FrameTimes avg, worst;
    for (const FrameTimes& f : h) {
        avg.frameMs += f.frameMs;
        avg.simulationMs += f.simulationMs;
        avg.renderMs += f.renderMs;
        avg.driverMs += f.driverMs;
        worst.frameMs = std::max(worst.frameMs, f.frameMs);
        worst.simulationMs = std::max(worst.simulationMs, f.simulationMs);
        worst.renderMs = std::max(worst.renderMs, f.renderMs);
        worst.driverMs = std::max(worst.driverMs, f.driverMs);
    }
    // The avg fields are still sums here: 60 frames adding up to 1000 ms give 1000 * 60 / 1000 =
    // 60 fps.
    double n = static_cast<double>(h.size());
    char b[320];
    std::snprintf(b, sizeof b,
                  "%.0f fps\n"
                  "frame %.1f ms (worst %.1f)\n"
                  "simulation %.1f ms (worst %.1f)\n"
                  "render %.1f ms (worst %.1f)\n"
                  "driver %.1f ms (worst %.1f)",
                  avg.frameMs > 0 ? 1000.0 * n / avg.frameMs : 0.0, avg.frameMs / n, worst.frameMs,
                  avg.simulationMs / n, worst.simulationMs, avg.renderMs / n, worst.renderMs, avg.driverMs / n,
                  worst.driverMs);
    text->text = b;
}

void FrameTimeOverlay::Register(TypeRegistry& r) {
    r.Type<FrameTimeOverlay>("FrameTimeOverlay").Field("label", &FrameTimeOverlay::label);
}
