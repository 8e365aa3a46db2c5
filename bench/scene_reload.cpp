// Prints how long every scene and prefab file takes to parse, how long GamePlay.json takes to
// build from disk, how long a full reload takes (as the game does on every screen change), and
// what memory is held after 100 reloads.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Registration.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/SceneData.h"

namespace {
long ResidentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}

int main(int argc, char** argv) {
    std::string assets = argc > 1 ? argv[1] : SKYGUARD_SOURCE_DIR "/assets";
    SceneFiles::SetAssetsRoot(assets);
    RegisterAllTypes();
    Engine engine;
    using Clock = std::chrono::steady_clock;

    // Sound clips are made once per run from their recipes; time them apart from the scene.
    auto s0 = Clock::now();
    for (const auto& name : AudioClip::AvailableNames()) AudioClip::Load(name);
    std::printf("sound clips made from recipes (once per run, one core): %.1f ms\n", Ms(Clock::now() - s0));

    // The data reader alone: every scene and prefab file read and parsed afresh, ten passes.
    namespace fs = std::filesystem;
    size_t files = 0;
    auto r0 = Clock::now();
    for (int pass = 0; pass < 10; ++pass) {
        SceneFiles::ClearCache();
        files = 0;
        for (const char* kind : {"prefabs", "scenes"})
            for (auto& e : fs::directory_iterator(assets + "/" + kind)) {
                if (e.path().extension() != ".json") continue;
                ++files;
                if (kind[0] == 'p')
                    SceneFiles::LoadPrefab(e.path().stem().string());
                else
                    SceneFiles::LoadScene(e.path().stem().string());
            }
    }
    const double parseMs = Ms(Clock::now() - r0) / 10;
    std::printf("every scene and prefab file parsed, no cache (%zu files): %.2f ms a pass\n", files, parseMs);
    SceneFiles::ClearCache();

    auto t0 = Clock::now();
    engine.LoadSceneNow("GamePlay");
    auto t1 = Clock::now();
    std::printf("GamePlay.json read from disk and built: %.2f ms (%zu objects)\n", Ms(t1 - t0), engine.ObjectCount());

    engine.Frame(1.0 / 60);
    long before = ResidentKiB();
    const int reloads = 100;
    double total = 0, worst = 0;
    for (int i = 0; i < reloads; ++i) {
        engine.LoadScene("GamePlay");
        auto a = Clock::now();
        engine.Frame(1.0 / 60);
        double ms = Ms(Clock::now() - a);
        total += ms;
        worst = std::max(worst, ms);
    }
    long after = ResidentKiB();
    std::printf("full reload (a frame that reloads GamePlay): mean %.2f ms, worst %.2f ms\n", total / reloads, worst);
    std::printf("after %d reloads: %zu objects, %zu live behaviours, %zu routines, %zu pending destroys\n", reloads,
                engine.ObjectCount(), engine.LiveBehaviourCount(), engine.routines().Count(),
                engine.PendingDestroyCount());
    std::printf("resident memory: %ld KiB after the first load, %ld KiB after %d reloads (%+ld KiB)\n", before, after,
                reloads, after - before);
    std::printf(
        "RELOAD_SUMMARY parse_ms=%.2f build_ms=%.2f reload_ms_mean=%.2f reload_ms_worst=%.2f rss_growth_kib=%ld\n",
        parseMs, Ms(t1 - t0), total / reloads, worst, after - before);
    return 0;
}
