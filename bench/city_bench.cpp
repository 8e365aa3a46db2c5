// The generated city on this machine: build time at scene load, navigation-mesh time on the first
// and on a cached load, what a full view of the city draws, the frame time of a flight over it at
// 1280x720 on this machine's OpenGL (offscreen; "CPU ms" is the main thread's time, "all CPU" that of
// every thread, the driver's rasteriser threads included), and the memory the loaded city takes. Prints the
// figures; run it pinned to two cores: taskset -c 0,1 build-city/bench/city_bench [FRAMES [SHOT_DIR]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <ctime>

#include <unistd.h>

#include "city/CityBuilder.h"
#include "city/CityRegistration.h"
#include "missions/MissionsRegistration.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/anim/AnimationModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavRegistration.h"
#include "platform/path/PathRegistration.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/Window.h"
#include "session/GameConstants.h"

namespace {
// Resident memory of this process. The line reads like "VmRSS:  204800 kB": stod skips the blanks
// and stops at the unit, and dividing by 1024 gives 200 MB. Without such a line the result is 0.
double RssMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Sums the CPU time of all threads, so over a frame it can exceed the elapsed time when several
// cores are busy.
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Counts the calling thread alone, so it has to be read on the thread that runs engine.Frame, as
// Fly does.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Figures per frame of one flight. The counts hold sums while Fly runs and become averages at its
// end.
struct Flight {
    double meanMs = 0, medianMs = 0, p95Ms = 0, cpuMs = 0, allCpuMs = 0;
    int draws = 0, triangles = 0, visible = 0, culled = 0;
};

/// Flies the camera in a straight line over the city at `height`, looking ahead and down.
Flight Fly(Engine& engine, RenderModule& renderer, Transform* cam, float height, int frames) {
    std::vector<double> ms;
    Flight f;
    for (int i = 0; i < frames; ++i) {
        // Progress follows the frame index, not the clock, so each variant with the same height
        // and frame count sees the same views however fast it draws. It stops one step short of 1.
        float t = static_cast<float>(i) / frames;
        cam->SetPosition({-230 + 460 * t, height, -200 + 330 * t});
        // The yaw of 55 degrees roughly follows the flight path, whose heading is atan(460 / 330),
        // about 54. High flights look down by 30 degrees, while the 2 m one looks almost level
        // along the street.
        cam->SetEulerAngles({height > 20 ? 30.0f : 5.0f, 55, 0});
        auto a = std::chrono::steady_clock::now();
        double c = ThreadCpuMs(), all = ProcessCpuMs();
        engine.Frame(1.0 / 60);
        // Each share is divided by the frame count as it is added, so the sum ends up as the mean.
        f.cpuMs += (ThreadCpuMs() - c) / frames;
        f.allCpuMs += (ProcessCpuMs() - all) / frames;
        ms.push_back(Seconds(a) * 1e3);
        f.draws += renderer.stats().drawCalls;
        f.triangles += renderer.stats().triangles;
        f.visible += renderer.stats().visibleRenderers;
        f.culled += renderer.stats().culledRenderers;
    }
    for (double x : ms) f.meanMs += x / frames;
    std::sort(ms.begin(), ms.end());
    // For 240 frames these are entries 120 and 228 of the sorted times. main asks for at least 30
    // frames, so the list is not empty.
    f.medianMs = ms[ms.size() / 2];
    f.p95Ms = ms[ms.size() * 95 / 100];
    // Integer division: the averages lose their fraction.
    f.draws /= frames;
    f.triangles /= frames;
    f.visible /= frames;
    f.culled /= frames;
    return f;
}
}

int main(int argc, char** argv) {
    // An argument that is not a number becomes 0 in atoi and is then raised to 30.
    int frames = argc > 1 ? std::max(30, std::atoi(argv[1])) : 240;
    // A folder for a screenshot of each variant's last frame.
    const char* shotDir = argc > 2 ? argv[2] : nullptr;
    Debug::SetEcho(false);
    SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.offscreen = true;
    // With vsync on, the frame times would follow the display's refresh and not the work done.
    options.vsync = false;
    std::string error;
    auto window = Window::Create(options, &error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterPathTypes();
    RegisterCityTypes();
    RegisterMissionsTypes();
    // The process id makes this a fresh folder, so that the first load finds no stored navigation
    // mesh and has to bake one.
    auto cache = std::filesystem::temp_directory_path() / ("skyguard-city-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(cache);
    std::printf("city_bench: 1280x720 offscreen, %s\n", window->glDescription().c_str());
    {
        // The modules are declared before the engine, so the engine is destroyed first and they
        // outlive it. The block also ends before the cache folder is deleted, and the window
        // outside it outlives the renderer.
        PhysicsModule physics;
        NavModule nav;
        AnimationModule anim;
        RenderModule renderer(*window);
        renderer.finishBeforePresent = true;
        // Set before the first load, so that the mesh baked there is stored where the later steps
        // look for it.
        nav.SetCacheFolder(cache.string());
        Engine engine;
        engine.AddModule(&physics);
        engine.AddModule(&nav);
        engine.AddModule(&anim);
        engine.AddModule(&renderer);

        // A level that thins no traffic: every car and person stays in the streets.
        GameConstants::currentLevel = 1;
        double rssBefore = RssMb();
        auto t0 = std::chrono::steady_clock::now();
        engine.LoadSceneNow("CityView");
        double load = Seconds(t0);
        const double firstLoad = load;
        auto* builder = engine.FindObjectOfType<CityBuilder>();
        auto* surface = engine.FindObjectOfType<NavMeshSurface>();
        // One frame is run before memory is read again, so that what is created at the first draw
        // is counted with the city.
        engine.Frame(1.0 / 60);
        double rssAfter = RssMb();
        std::printf("map: %d x %d cells of %.0f m, %d buildings, %d chunks, %d triangles\n", builder->cityMap().rows(),
                    builder->cityMap().columns(), builder->cityMap().cellSize, builder->buildingCount,
                    builder->chunkCount, builder->triangleCount);
        std::printf("scene load (first):        %7.1f ms, of which city build %.1f ms, navmesh bake %.1f ms (%s)\n",
                    load * 1e3, builder->buildSeconds * 1e3, surface->buildSeconds * 1e3,
                    surface->fromCache ? "from cache" : "baked");

        // Same process, second load: here a mesh that did not come from the cache file is reported
        // as kept from the last load, not as baked.
        t0 = std::chrono::steady_clock::now();
        engine.LoadSceneNow("CityView");
        load = Seconds(t0);
        // The reload replaces the scene's objects, so the pointers from the first load must be
        // looked up again before use.
        builder = engine.FindObjectOfType<CityBuilder>();
        surface = engine.FindObjectOfType<NavMeshSurface>();
        std::printf("scene reload:              %7.1f ms, of which city build %.1f ms, navmesh %.1f ms (%s)\n",
                    load * 1e3, builder->buildSeconds * 1e3, surface->buildSeconds * 1e3,
                    surface->fromCache ? "from cache file" : "kept from the last load");
        // Imitates a new run of the program: a builder with no memory of the earlier loads gets
        // the same triangles and settings and the path of the stored file. The line prints "baked"
        // if that file could not be used, which makes a mismatch visible.
        NavMeshBuilder fresh;
        fresh.AddTriangles(builder->walkPositions(), builder->walkIndices());
        fresh.Build(surface->Settings(), (cache / "navmesh-City-Downtown.bin").string());
        std::printf("navmesh in a new run:      %7.1f ms (%s)\n", fresh.lastReport().seconds * 1e3,
                    fresh.lastReport().fromCache ? "from cache file" : "baked");
        std::printf(
            "memory of the loaded city: %7.1f MB resident (%.1f MB before, %.1f MB after; GL driver copies included)\n",
            rssAfter - rssBefore, rssBefore, rssAfter);

        // Simulation alone: 14 cars and 20 people on their paths, physics with the car sensors,
        // wheel and walk animation, no rendering.
        engine.RemoveModule(&renderer);
        auto s0 = std::chrono::steady_clock::now();
        // 600 steps of 1/60 s are 10 s of simulated traffic, and the elapsed time is divided by
        // the same 600.
        for (int i = 0; i < 600; ++i) engine.Frame(1.0 / 60);
        const double simMs = Seconds(s0) * 1e3 / 600;
        std::printf("simulation without drawing: %6.3f ms per frame (traffic, people, physics, animation)\n", simMs);
        engine.AddModule(&renderer);

        Transform* cam = Camera::main()->transform();
        // From 480 m up, looking down at 45 degrees, the view meets the ground 480 m ahead at z =
        // 10, close to the middle of the map.
        cam->SetPosition({0, 480, -470});
        cam->SetEulerAngles({45, 0, 0});
        for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
        const RenderStats& s = renderer.stats();
        std::printf("full view from 480 m:      %d draw calls, %d triangles, %d renderers drawn, %d culled\n",
                    s.drawCalls, s.triangles, s.visibleRenderers, s.culledRenderers);

        // One row of the table: the height also decides the camera's pitch in Fly, and
        // vertexLighting is 0 in the rows labelled per-pixel light and -1 in the others.
        struct Variant {
            const char* label;
            float height, scale;
            bool shadows;
            int vertexLighting;
        };
        // The rows are meant to be read in pairs that differ in one setting: the first against the
        // second shows the cost of the lighting, against the third that of shadows, against the
        // fourth that of resolution.
        const Variant variants[] = {{"flight at 60 m, scale 1.0, shadows", 60, 1.0f, true, -1},
                                    {"flight at 60 m, scale 1.0, per-pixel light", 60, 1.0f, true, 0},
                                    {"flight at 60 m, scale 1.0, no shadows", 60, 1.0f, false, -1},
                                    {"flight at 60 m, scale 0.6, shadows", 60, 0.6f, true, -1},
                                    {"flight at 60 m, scale 0.6, per-pixel light", 60, 0.6f, true, 0},
                                    {"flight at 60 m, scale 0.5, shadows", 60, 0.5f, true, -1},
                                    {"street level 2 m, scale 1.0, shadows", 2, 1.0f, true, -1},
                                    {"street level 2 m, scale 0.6, shadows", 2, 0.6f, true, -1},
                                    {"street level 2 m, scale 0.6, per-pixel light", 2, 0.6f, true, 0}};
        std::printf("%-44s %9s %9s %9s %9s %9s %7s %6s %9s %8s %7s\n", "variant", "frame ms", "median", "p95 ms",
                    "CPU ms", "all CPU", "fps", "draws", "triangles", "visible", "culled");
        int shot = 0;
        std::string fpsList;
        for (const Variant& v : variants) {
            // Each setting that varies is written on every pass, so no variant inherits one from
            // the row before it.
            renderer.renderScale = v.scale;
            renderer.shadowsEnabled = v.shadows;
            renderer.vertexLighting = v.vertexLighting;
            renderer.msaaSamples = 0;
            Flight f = Fly(engine, renderer, cam, v.height, frames);
            // The rate comes from the mean frame time, so 20 ms prints as 50.0 fps; it is not an
            // average of per-frame rates.
            std::printf("%-44s %9.2f %9.2f %9.2f %9.2f %9.2f %7.1f %6d %9d %8d %7d\n", v.label, f.meanMs, f.medianMs,
                        f.p95Ms, f.cpuMs, f.allCpuMs, 1000.0 / f.meanMs, f.draws, f.triangles, f.visible, f.culled);
            char fps[16];
            // The comma goes in front of each value but the first, giving a list such as
            // "50.0,41.7".
            std::snprintf(fps, sizeof(fps), "%s%.1f", fpsList.empty() ? "" : ",", 1000.0 / f.meanMs);
            fpsList += fps;
            // The last frame of each variant, to compare how they look.
            if (shotDir) renderer.Screenshot(std::string(shotDir) + "/city_bench_" + std::to_string(shot++) + ".png");
        }
        // The variants' frame rates in the order of the table above.
        std::printf("CITY_SUMMARY load_ms=%.1f reload_ms=%.1f sim_ms=%.3f city_rss_mb=%.1f full_view_draws=%d fps=%s\n",
                    firstLoad * 1e3, load * 1e3, simMs, rssAfter - rssBefore, s.drawCalls, fpsList.c_str());
        // The scene is unloaded while the modules are still attached, so they can take part in it.
        // They are then removed in the reverse of the order in which they were added, before the
        // block destroys them.
        engine.UnloadScene();
        engine.RemoveModule(&renderer);
        engine.RemoveModule(&anim);
        engine.RemoveModule(&nav);
        engine.RemoveModule(&physics);
    }
    std::filesystem::remove_all(cache);
    return 0;
}
