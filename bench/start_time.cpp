// Prints how long one start of the game takes in a 1280x720 window, from main() to the first
// frame presented with the main menu up, or with `--level N` to the first frame presented in
// play. Each run is one process, as a player's start is: run it several times and take the
// median, pinned to two cores under xvfb-run. With a fresh `--data-dir` it is a first start
// (no sound or navigation cache yet); run again with the same folder for a later start.
//   start_time [--level N] [--data-dir DIR]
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
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--level"))
            o.level = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--data-dir"))
            o.dataDir = argv[i + 1];
    }
    bool fresh = o.dataDir.empty();
    if (fresh) {
        char tmpl[] = "/tmp/skyguard-start-XXXXXX";
        if (!::mkdtemp(tmpl)) return 1;
        o.dataDir = tmpl;
    }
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
            if (goal && goal->activeInHierarchy()) {
                reached = true;
                ++frames;
                break;
            }
        }
        double ms = Ms(t0);
        std::printf(
            "START_SUMMARY target=%s cache=%s start_ms=%.1f init_ms=%.1f boot_ms=%.1f frames=%d frame_ms=%s%s\n",
            o.level ? ("level" + std::to_string(*o.level)).c_str() : "main_menu", fresh ? "none" : "warm", ms, initMs,
            bootMs, frames, frameMs.c_str(), reached ? "" : " NOT_REACHED");
        std::printf("START_STEPS %s\n", StartupTrace::Summary().c_str());
    }
    if (fresh) std::filesystem::remove_all(o.dataDir);
    return reached ? 0 : 1;
}
