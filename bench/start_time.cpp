// Prints how long one start of the game takes in a 1280x720 window, from main() to the first
// frame presented with the main menu up, or with `--level N` to the first frame presented in
// play that shows the level's world. Each run is one process, as a player's start is: run it
// several times and take the median, pinned to two cores under xvfb-run.
// Two caches decide how long a start takes, and the summary line names both:
// - the game's own (sound, navigation) in its data folder: without `--data-dir` the run gets a
//   fresh folder (data=fresh), with one it is a later start when that folder was used before
//   (data=kept);
// - the GL driver's compiled shaders (Mesa's, in ~/.cache or MESA_SHADER_CACHE_DIR), which
//   outlive the game's folder: `--driver-cache kept` (the default) leaves it as the machine has
//   it, which after one run is what a player sees on every start after the first;
//   `--driver-cache fresh` points the driver at an empty folder, a player's very first start.
// START_STEPS says where the time went.
//   start_time [--level N] [--data-dir DIR] [--driver-cache fresh|kept]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/StartupTrace.h"
#include "platform/render/RenderModule.h"
#include "session/GameManager.h"

namespace {
double Ms(std::chrono::steady_clock::time_point a) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}
}

int main(int argc, char** argv) {
    auto t0 = std::chrono::steady_clock::now();
    Options o;
    o.assetsDir = SKYGUARD_SOURCE_DIR "/assets";
    bool freshDriverCache = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--level")) {
            o.level = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--data-dir")) {
            o.dataDir = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--driver-cache")) {
            std::string way = argv[i + 1];
            if (way != "fresh" && way != "kept") {
                std::fprintf(stderr, "start_time: --driver-cache is fresh or kept, not %s\n", way.c_str());
                return 2;
            }
            freshDriverCache = way == "fresh";
        }
    }
    bool fresh = o.dataDir.empty();
    std::string scratch;
    if (fresh || freshDriverCache) {
        char tmpl[] = "/tmp/skyguard-start-XXXXXX";
        if (!::mkdtemp(tmpl)) return 1;
        scratch = tmpl;
    }
    if (fresh) o.dataDir = scratch + "/data";
    // An empty folder of the driver's own: every shader variant is compiled again, as on a
    // machine that never ran the game. It replaces whatever folder the caller set.
    if (freshDriverCache) ::setenv("MESA_SHADER_CACHE_DIR", (scratch + "/driver-shaders").c_str(), 1);
    double initMs = 0, bootMs = 0;
    int frames = 0;
    bool reached = false;
    {
        App app(o);
        std::string error;
        if (!app.Init(error)) {
            std::fprintf(stderr, "start_time: %s\n", error.c_str());
            return 1;
        }
        initMs = Ms(t0);
        if (!app.Boot(error)) {
            std::fprintf(stderr, "start_time: %s\n", error.c_str());
            return 1;
        }
        bootMs = Ms(t0);
        std::string frameMs;
        for (; frames < 600 && app.Running(); ++frames) {
            auto f0 = std::chrono::steady_clock::now();
            app.Frame();
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s%.0f", frameMs.empty() ? "" : ",", Ms(f0));
            frameMs += buf;
            auto* gm = Engine::Get().FindObjectOfType<GameManager>();
            GameObject* goal = !gm ? nullptr : o.level ? gm->character.get() : gm->mainMenu.get();
            // A level's start ends with the first frame that shows its world.
            RenderModule* render = RenderModule::Current();
            bool drawn = !o.level || (render && render->stats().visibleRenderers > 0);
            if (goal && goal->activeInHierarchy() && drawn) {
                reached = true;
                ++frames;
                break;
            }
        }
        double ms = Ms(t0);
        std::printf(
            "START_SUMMARY target=%s data=%s driver_cache=%s start_ms=%.1f init_ms=%.1f boot_ms=%.1f frames=%d "
            "frame_ms=%s%s\n",
            o.level ? ("level" + std::to_string(*o.level)).c_str() : "main_menu", fresh ? "fresh" : "kept",
            freshDriverCache ? "fresh" : "kept", ms, initMs, bootMs, frames, frameMs.c_str(),
            reached ? "" : " NOT_REACHED");
        std::printf("START_STEPS %s\n", StartupTrace::Summary().c_str());
    }
    std::fflush(stdout);
    // The form that reports instead of throwing: a file still being written as the game closes
    // must not cost the figures printed above.
    std::error_code ec;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    return reached ? 0 : 1;
}
