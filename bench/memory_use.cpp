// Prints how much memory the game holds at each step of a start into a level in play, in a
// 1280x720 window (run it under xvfb-run, as the other windowed benchmarks are):
//   init   the app ready (settings, stored keys, modules), before any scene
//   level  the level loaded and its opening run, the mission dialog closed: the game in play
//   play   after ten seconds of play (walking, then flying)
// For each, from /proc/self/smaps: rss (all resident pages), private (pages no other process
// shares: what the game itself costs the machine), heap (what malloc holds from the system,
// every arena), driver (resident pages of the GL driver's libraries: code and data that every
// program using the driver maps too) and anon (private pages outside any file: heap, thread
// stacks, the driver's own buffers). MEM_SUMMARY is one line a script can read; MEM_STEPS adds
// the largest mappings at the last step.
// --stop-after STEP ends the process right after that step's figures, without tearing anything
// down, so that a heap profiler run over it (heaptrack) lists as leaks exactly what the game
// holds at that step.
//   memory_use [--level N] [--headless] [--stop-after init|level|play]
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "level_in_play.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {
struct Sample {
    double rss = 0, priv = 0, heap = 0, driver = 0, anon = 0;
    /// Resident megabytes by mapping name ("[heap]", "[anon]", a library's file name).
    std::map<std::string, double> byMapping;
};

bool IsDriver(const std::string& path) {
    return path.find("libLLVM") != std::string::npos || path.find("/dri/") != std::string::npos ||
           path.find("libgallium") != std::string::npos || path.find("libGLX_mesa") != std::string::npos ||
           path.find("libglapi") != std::string::npos;
}

Sample Measure() {
    Sample s;
    std::ifstream in("/proc/self/smaps");
    std::string line, name;
    bool anonymous = false;
    while (std::getline(in, line)) {
        // A mapping's header: "start-end perms offset dev inode [path]".
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17 &&
            line.find(':') > 17) {
            std::istringstream h(line);
            std::string range, perms, offset, dev, inode, path;
            h >> range >> perms >> offset >> dev >> inode;
            std::getline(h >> std::ws, path);
            anonymous = path.empty() || path[0] == '[';
            name = path.empty() ? "[anon]" : std::filesystem::path(path).filename().string();
            if (!path.empty() && path[0] != '[' && IsDriver(path)) name = "driver:" + name;
            continue;
        }
        auto field = [&](const char* key) -> double {
            size_t n = std::strlen(key);
            if (line.compare(0, n, key) != 0) return -1;
            return std::atof(line.c_str() + n) / 1024.0;
        };
        if (double kb = field("Rss:"); kb >= 0) {
            s.rss += kb;
            s.byMapping[name] += kb;
            if (name.rfind("driver:", 0) == 0) s.driver += kb;
        } else if (double c = field("Private_Clean:"); c >= 0) {
            s.priv += c;
        } else if (double d = field("Private_Dirty:"); d >= 0) {
            s.priv += d;
            if (anonymous) s.anon += d;
        }
    }
    struct mallinfo2 mi = mallinfo2();
    s.heap = static_cast<double>(mi.arena + mi.hblkhd) / (1024.0 * 1024.0);
    return s;
}

void Frames(App& app, int n) {
    for (int i = 0; i < n && app.Running(); ++i) app.Frame();
}
}

int main(int argc, char** argv) {
    Options o;
    o.assetsDir = SKYGUARD_SOURCE_DIR "/assets";
    o.level = 3;
    std::string stopAfter;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--level") && i + 1 < argc)
            o.level = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--headless"))
            o.headless = true;
        else if (!std::strcmp(argv[i], "--stop-after") && i + 1 < argc)
            stopAfter = argv[++i];
    }
    o.dataDir = (std::filesystem::temp_directory_path() / "skyguard-memory-use").string();
    std::vector<std::pair<const char*, Sample>> steps;
    auto print = [&] {
        std::string line = "MEM_SUMMARY target=level" + std::to_string(*o.level) + (o.headless ? " headless=1" : "");
        char buf[200];
        for (auto& [step, s] : steps) {
            std::snprintf(buf, sizeof buf,
                          " %s_rss_mb=%.1f %s_private_mb=%.1f %s_heap_mb=%.1f %s_driver_mb=%.1f %s_anon_mb=%.1f", step,
                          s.rss, step, s.priv, step, s.heap, step, s.driver, step, s.anon);
            line += buf;
        }
        std::printf("%s\n", line.c_str());
        std::vector<std::pair<double, std::string>> largest;
        for (auto& [name, mb] : steps.back().second.byMapping) largest.emplace_back(mb, name);
        std::sort(largest.rbegin(), largest.rend());
        std::string top = std::string("MEM_STEPS largest at ") + steps.back().first + ":";
        for (size_t i = 0; i < largest.size() && i < 12; ++i) {
            std::snprintf(buf, sizeof buf, " %s=%.1f", largest[i].second.c_str(), largest[i].first);
            top += buf;
        }
        std::printf("%s\n", top.c_str());
        std::fflush(stdout);
    };
    auto measured = [&](const char* step) {
        steps.emplace_back(step, Measure());
        if (stopAfter != step) return;
        print();
        std::_Exit(0);
    };
    {
        App app(o);
        std::string error;
        if (!app.Init(error)) {
            std::fprintf(stderr, "memory_use: %s\n", error.c_str());
            return 1;
        }
        measured("init");
        if (!app.Boot(error)) {
            std::fprintf(stderr, "memory_use: %s\n", error.c_str());
            return 1;
        }
        if (!LevelInPlay::Enter(app, "memory_use")) return 1;
        measured("level");
        // Ten seconds: five walking forward, five flying.
        Input::SetAxis("Vertical", 1.0f);
        Frames(app, 300);
        Input::TapKey("Space");
        Frames(app, 300);
        measured("play");
    }
    print();
    std::error_code ec;
    std::filesystem::remove_all(o.dataDir, ec);
    return 0;
}
