// What recording a run costs: the input recorder and frame encoder per frame (a minute of
// window-like play: a mouse drag every frame, key taps, held axes, varying time steps), the
// state checksum in a level in play (taken once a second), and the size of a minute of play,
// window-like and headless. Prints one line of key=value figures.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/ReplayRecorder.h"
#include "app/StateChecksum.h"
#include "level_in_play.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"

namespace {
using Clock = std::chrono::steady_clock;

/// A minute of input at about 60 frames a second; returns the wall time in microseconds. Steps
/// are `base` plus up to `spread` microseconds of noise: 16000 + 0..1400 is a window left to run
/// as fast as it can draw, 16567 + 0..200 a display's refresh with a scheduler's jitter.
double PlayMinute(Engine& engine, ReplayFrameWriter* writer, int base = 16000, int spread = 1400) {
    InputFrame last;
    bool have = false;
    if (writer)
        Input::SetFrameRecorder([&](const InputFrame& f) {
            last = f;
            have = true;
        });
    uint64_t noise = 88172645463325252ull;
    auto t0 = Clock::now();
    Input::InjectMouseButton(0, true, {600, 300});
    for (int i = 0; i < 3600; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 7;
        noise ^= noise << 17;
        double dt = static_cast<double>(base + static_cast<int>(noise % static_cast<uint64_t>(spread))) / 1e6;
        Input::InjectMouseMove({600.0f + static_cast<float>(i % 200), 300.0f + static_cast<float>(i % 50)});
        if (i % 30 == 0) Input::TapKey("Space");
        if (i % 60 == 0) Input::SetAxis("Vertical", static_cast<float>(i % 120) / 120.0f);
        engine.Frame(dt);
        if (writer) {
            writer->Add(dt, have ? &last : nullptr);
            have = false;
        }
    }
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    Input::SetFrameRecorder(nullptr);
    return us;
}
}

int main() {
    Debug::SetEcho(false);
    double inputUs = 0;
    size_t windowBytes = 0, vsyncBytes = 0;
    {
        Engine engine;
        InputModule input;
        engine.AddModule(&input);
        double best = 1e18, bestRecorded = 1e18;
        for (int round = 0; round < 5; ++round) {
            best = std::min(best, PlayMinute(engine, nullptr));
            ReplayFrameWriter writer;
            bestRecorded = std::min(bestRecorded, PlayMinute(engine, &writer));
            windowBytes = writer.Payload().size();
        }
        inputUs = std::max(0.0, (bestRecorded - best) / 3600.0);
        ReplayFrameWriter vsync;
        PlayMinute(engine, &vsync, 16567, 200);
        vsyncBytes = vsync.Payload().size();
        engine.RemoveModule(&input);
    }

    Options o;
    o.headless = true;
    o.level = 1;
    o.assetsDir = SKYGUARD_SOURCE_DIR "/assets";
    o.dataDir = (std::filesystem::temp_directory_path() / "skyguard-replay-bench").string();
    std::filesystem::remove_all(o.dataDir);
    App app(o);
    std::string error;
    if (!app.Init(error) || !app.Boot(error) || !LevelInPlay::Enter(app, "replay_record")) {
        std::fprintf(stderr, "replay_record: %s\n", error.c_str());
        return 1;
    }
    const int64_t before = app.recorder()->frames();
    std::string first = (std::filesystem::path(o.dataDir) / "a.sgr").string();
    app.recorder()->WriteCopy(first, error);
    Input::SetAxis("Vertical", 0.2f);
    for (int i = 0; i < 3600; ++i) {
        if (i % 240 == 0) Input::SetAxis("Horizontal_Touch", (i / 240) % 2 ? 0.3f : 0.0f);
        app.Frame();
    }
    std::string second = (std::filesystem::path(o.dataDir) / "b.sgr").string();
    app.recorder()->WriteCopy(second, error);
    auto fixedBytes = std::filesystem::file_size(second) - std::filesystem::file_size(first);

    const int takes = 600;
    auto t0 = Clock::now();
    uint32_t sink = 0;
    for (int i = 0; i < takes; ++i) sink ^= StateChecksum::Take()[0];
    double checksumUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / takes;
    std::printf(
        "REPLAY_SUMMARY us_per_frame=%.3f input_us_per_frame=%.3f checksum_us_per_second=%.1f "
        "minute_bytes_window=%zu minute_bytes_vsync=%zu minute_bytes_headless=%lld frames=%lld%s\n",
        inputUs + checksumUs / 60.0, inputUs, checksumUs, windowBytes, vsyncBytes, static_cast<long long>(fixedBytes),
        static_cast<long long>(app.recorder()->frames() - before), sink == 0xFFFFFFFFu ? " " : "");
    return 0;
}
