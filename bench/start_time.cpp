// Prints how long one start of the game takes in a 1280x720 window, from main() to the first
// frame presented with the main menu up, or with `--level N` to the first frame presented in
// play that shows the level's world. Each run is one process, as a player's start is: run it
// several times and take the median, pinned to two cores under xvfb-run.
// What a player waits on for a level is the time from choosing it to its first frame: with
// `--from-menu` the run starts into the main menu, stays there `--menu-seconds` (2: the least a
// player spends choosing a level and a robot), then starts level N as the robot selection's
// button does, and level_ms is the time from that click to the level's first frame. On a machine
// whose driver never compiled the game's shaders (`--driver-cache fresh`) that is "the first
// start of a level"; start_ms is then the whole run, menu time included.
// Two caches decide how long a start takes, and the summary line names both:
// - the game's own (sound, navigation) in its data folder: without `--data-dir` the run gets a
//   fresh folder (data=fresh), with one it is a later start when that folder was used before
//   (data=kept);
// - the GL driver's compiled shaders (Mesa's, in ~/.cache or MESA_SHADER_CACHE_DIR), which
//   outlive the game's folder: `--driver-cache kept` (the default) leaves it as the machine has
//   it, which after one run is what a player sees on every start after the first;
//   `--driver-cache fresh` points the driver at an empty folder, a player's very first start.
// `--warm-up off` starts without the renderer's shader warm-up, for comparing runs with and
// without it in one build.
// START_SUMMARY is one line a script reads (key=value); START_STEPS says where the time went.
//   start_time [--level N] [--from-menu] [--menu-seconds S] [--data-dir DIR]
//              [--driver-cache fresh|kept] [--warm-up on|off]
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
#include "session/GameConstants.h"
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
    bool freshDriverCache = false, fromMenu = false;
    double menuSeconds = 2.0;
    int level = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--from-menu")) {
            fromMenu = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "start_time: %s needs a value\n", argv[i]);
            return 2;
        }
        if (!std::strcmp(argv[i], "--level")) {
            level = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--menu-seconds")) {
            menuSeconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--warm-up")) {
            std::string way = argv[++i];
            if (way != "on" && way != "off") {
                std::fprintf(stderr, "start_time: --warm-up is on or off, not %s\n", way.c_str());
                return 2;
            }
            // The renderer reads it as it starts (see RenderModule).
            if (way == "off") ::setenv("SKYGUARD_NO_WARM_UP", "1", 1);
        } else if (!std::strcmp(argv[i], "--data-dir")) {
            o.dataDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--driver-cache")) {
            std::string way = argv[++i];
            if (way != "fresh" && way != "kept") {
                std::fprintf(stderr, "start_time: --driver-cache is fresh or kept, not %s\n", way.c_str());
                return 2;
            }
            freshDriverCache = way == "fresh";
        } else {
            std::fprintf(stderr, "start_time: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (fromMenu && level <= 0) {
        std::fprintf(stderr, "start_time: --from-menu needs --level N\n");
        return 2;
    }
    if (level > 0 && !fromMenu) o.level = level;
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
    double initMs = 0, bootMs = 0, startMs = 0, levelMs = 0;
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
        // Runs frames until `done` holds after one (true) or the game stops or 600 frames pass;
        // each frame's milliseconds go into `list`.
        auto runUntil = [&](const auto& done, std::string& list) {
            for (int n = 0; n < 600 && app.Running(); ++n) {
                auto f0 = std::chrono::steady_clock::now();
                app.Frame();
                ++frames;
                char buf[32];
                std::snprintf(buf, sizeof buf, "%s%.0f", list.empty() ? "" : ",", Ms(f0));
                list += buf;
                if (done()) return true;
            }
            return false;
        };
        auto active = [](bool level) {
            auto* gm = Engine::Get().FindObjectOfType<GameManager>();
            GameObject* goal = !gm ? nullptr : level ? gm->character.get() : gm->mainMenu.get();
            if (!goal || !goal->activeInHierarchy()) return false;
            // A level's start ends with the first frame that shows its world.
            RenderModule* render = RenderModule::Current();
            return !level || (render && render->stats().visibleRenderers > 0);
        };
        std::string frameMs, levelFrameMs;
        reached = runUntil([&] { return active(o.level.has_value()); }, frameMs);
        startMs = Ms(t0);
        if (reached && fromMenu) {
            // The player looks at the menu and chooses, then the robot selection starts the level.
            auto shown = std::chrono::steady_clock::now();
            std::string menuFrames;
            runUntil([&] { return Ms(shown) >= menuSeconds * 1000.0; }, menuFrames);
            GameConstants::currentLevel = level;
            GameConstants::currentRobot = 0;
            GameConstants::PlayLevel = true;
            SceneManager::LoadScene("GamePlay");
            auto click = std::chrono::steady_clock::now();
            reached = runUntil([&] { return active(true); }, levelFrameMs);
            levelMs = Ms(click);
        }
        std::string target = level > 0 ? "level" + std::to_string(level) : "main_menu";
        if (fromMenu) target += "_from_menu";
        std::printf(
            "START_SUMMARY target=%s data=%s driver_cache=%s warm_up=%s start_ms=%.1f init_ms=%.1f boot_ms=%.1f "
            "frames=%d frame_ms=%s",
            target.c_str(), fresh ? "fresh" : "kept", freshDriverCache ? "fresh" : "kept",
            std::getenv("SKYGUARD_NO_WARM_UP") ? "off" : "on", startMs, initMs, bootMs, frames, frameMs.c_str());
        if (fromMenu) std::printf(" level_ms=%.1f level_frame_ms=%s", levelMs, levelFrameMs.c_str());
        std::printf("%s\n", reached ? "" : " NOT_REACHED");
        std::printf("START_STEPS %s\n", StartupTrace::Summary().c_str());
    }
    std::fflush(stdout);
    // The form that reports instead of throwing: a file still being written as the game closes
    // must not cost the figures printed above.
    std::error_code ec;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    return reached ? 0 : 1;
}
