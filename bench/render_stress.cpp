// Frame time at 1280x720 on this machine's OpenGL of a scene with 2,000 lit, shadowed boxes,
// 500 particles and a screen full of HUD quads, drawn offscreen. Prints the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleModule.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {
// Builds one scene and one HUD list, then runs the same engine through a table of renderer
// settings and prints a row for each. The settings change in place between runs, so the objects
// and quads carry over from row to row. Each timed frame is split into CPU time of the calling
// thread and the rest of its wall time. Scene and HUD must be in place before the first
// measurement, and the modules are detached while they and the engine still exist.
void BuildScene() {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->localPosition = {0, 35, -70};
    camGo->transform()->SetEulerAngles({25, 0, 0});
    camGo->AddComponent<Camera>()->farClipPlane = 500;
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    GameObject::Create("Render Settings")->AddComponent<RenderSettings>();

    auto* ground = GameObject::Create("Ground");
    ground->transform()->localScale = {30, 1, 30};
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = AssetLoader<Mesh>::Load("plane");
    gr->material = Material::Create("Ground", {0.5f, 0.55f, 0.5f, 1});

    // Eight shared materials for all the blocks: red climbs from 0.3 to 0.86 while green falls
    // from 0.7 to 0.28.
    std::vector<std::shared_ptr<Material>> palette;
    for (int i = 0; i < 8; ++i)
        palette.push_back(Material::Create("Box" + std::to_string(i), {0.3f + 0.08f * i, 0.7f - 0.06f * i, 0.5f, 1}));
    auto box = AssetLoader<Mesh>::Load("box");
    // 50 x 40 blocks of varying height over a 150 m x 120 m patch.
    for (int z = 0; z < 40; ++z)
        for (int x = 0; x < 50; ++x) {
            auto* go = GameObject::Create("Block");
            // The remainder is 0 to 8, so heights run from 1 to 9. Block x=3, z=2 gives 47 % 9 =
            // 2, a height of 3 and a centre at 1.5; half the height keeps a centred unit box
            // standing on y = 0.
            float h = 1.0f + static_cast<float>((x * 7 + z * 13) % 9);
            go->transform()->localPosition = {(x - 25) * 3.0f, h * 0.5f, (z - 10) * 3.0f};
            go->transform()->localScale = {2, h, 2};
            auto* r = go->AddComponent<MeshRenderer>();
            r->mesh = box;
            // Neighbours along a row or column get different materials, since their x + z differs
            // by one.
            r->material = palette[(x + z) % palette.size()];
        }

    // Emitters stand at x = -30, -15, 0, 15 and 30. A rate of 50 with a lifetime of 2 sustains 100
    // particles each, which is also the cap, so five of them make the 500 that main prints.
    for (int i = 0; i < 5; ++i) {
        auto* go = GameObject::Create("Smoke");
        go->transform()->localPosition = {-30.0f + i * 15, 2, 0};
        go->transform()->SetEulerAngles({-90, 0, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 50;
        ps->startLifetime = 2;
        ps->startSpeed = 3;
        ps->startSize = 1.5f;
        ps->maxParticles = 100;
        ps->startColor = {1, 0.6f, 0.3f, 0.4f};
    }
}

// A HUD: panels and buttons over the whole screen, and rows of glyph-sized quads as text.
void FillHud(int w, int h) {
    // The list is shared and filled only once, before the measurements, so every variant is meant
    // to draw the same quads.
    auto& list = DrawList2D::Main();
    list.Clear();
    auto glyphs = Texture::Solid(256, 256, 255, 255, 255, 255);
    auto quad = [&](float x, float y, float qw, float qh, Color c, std::shared_ptr<Texture> tex, bool alphaOnly) {
        DrawQuad2D q;
        // The corners go round the rectangle, not row by row: p2 is diagonal to p0.
        q.p0 = {x, y};
        q.p1 = {x + qw, y};
        q.p2 = {x + qw, y + qh};
        q.p3 = {x, y + qh};
        q.color = c;
        q.texture = std::move(tex);
        q.alphaOnly = alphaOnly;
        list.AddQuad(q);
    };
    quad(0, 0, static_cast<float>(w), 60, {0, 0, 0, 0.5f}, nullptr, false);
    quad(0, static_cast<float>(h) - 180, 360, 180, {0, 0, 0, 0.35f}, nullptr, false);
    // Six buttons, 100 apart and 90 high, leave gaps of 10; at a height of 720 the last one ends
    // at 670.
    for (int i = 0; i < 6; ++i) quad(w - 130.0f, 80.0f + i * 100, 110, 90, {0.2f, 0.5f, 0.9f, 0.7f}, nullptr, false);
    quad(w * 0.5f - 200, h * 0.5f - 150, 400, 300, {1, 1, 1, 0.08f}, nullptr, false);
    // 12 rows of 60 make 720 quads sharing one texture. The quad count printed in main is written
    // out by hand and must follow any change here.
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 60; ++col)
            quad(20.0f + col * 11, 70.0f + row * 20, 9, 14, {1, 1, 1, 0.9f}, glyphs, true);
}

// Counts only the calling thread's CPU time, so sleeping and other threads' work are left out.
// Only the difference of two readings is meaningful.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Times are in milliseconds and are means, except p95; the counters are those of the run's last
// frame alone.
struct Result {
    double frame, cpu, wait, p95;
    RenderStats last;
};

// Advances the scene by a fixed 1/60 s per frame however long the frame really took, so slow and
// fast variants simulate the same amount of time. The frame count must be above zero, because the
// means divide by it.
Result Measure(Engine& engine, RenderModule& renderer, int frames) {
    std::vector<double> times, cpu, wait;
    for (int i = 0; i < frames; ++i) {
        auto a = std::chrono::steady_clock::now();
        // The CPU clock is read inside the wall clock's interval at both ends, so the bookkeeping
        // does not push the CPU time above the total.
        double c = ThreadCpuMs();
        engine.Frame(1.0 / 60);
        double used = ThreadCpuMs() - c;
        double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
        times.push_back(total);
        cpu.push_back(used);
        wait.push_back(total - used);
    }
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return s / v.size();
    };
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // The index rounds down: 120 frames give 114, leaving five slower entries above it, and 10
    // frames give 9, the slowest one.
    return {mean(times), mean(cpu), mean(wait), sorted[sorted.size() * 95 / 100], renderer.stats()};
}
}

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 and is raised to the minimum of 10 frames.
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
    Debug::SetEcho(false);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    auto window = Window::Create(options, &error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("render_stress: 1280x720, %s\n", window->glDescription().c_str());
    std::printf("scene: 2000 lit shadowed boxes on a plane, 500 particles, HUD of %d quads\n", 1 + 1 + 6 + 1 + 720);
    {
        Engine engine;
        ParticleModule particles;
        RenderModule renderer(*window);
        renderer.finishBeforePresent = true;
        engine.AddModule(&particles);
        engine.AddModule(&renderer);
        BuildScene();
        FillHud(1280, 720);

        struct Variant {
            const char* label;
            int samples;
            float scale;
            bool shadows;
        };
        // Each row after the first changes one setting only, so its difference from the first row
        // is the cost or gain of that setting.
        const Variant variants[] = {
            {"msaa off, scale 1.0, shadows", 0, 1.0f, true},     {"msaa 4x, scale 1.0, shadows", 4, 1.0f, true},
            {"msaa off, scale 0.7, shadows", 0, 0.7f, true},     {"msaa off, scale 0.5, shadows", 0, 0.5f, true},
            {"msaa off, scale 1.0, no shadows", 0, 1.0f, false},
        };
        std::printf("%-32s %9s %9s %11s %11s %7s %6s %9s %8s\n", "variant", "frame ms", "p95 ms", "engine CPU",
                    "driver wait", "fps", "draws", "triangles", "visible");
        std::string fpsList;
        for (const Variant& v : variants) {
            renderer.msaaSamples = v.samples;
            renderer.renderScale = v.scale;
            renderer.shadowsEnabled = v.shadows;
            // This result is dropped: one-off work after a change of settings should fall into
            // these 20 frames and not into the figures.
            Measure(engine, renderer, 20);
            Result r = Measure(engine, renderer, frames);
            std::printf("%-32s %9.2f %9.2f %11.2f %11.2f %7.1f %6d %9d %8d\n", v.label, r.frame, r.p95, r.cpu, r.wait,
                        1000.0 / r.frame, r.last.drawCalls, r.last.triangles, r.last.visibleRenderers);
            // Every entry but the first brings its own comma, so 62.5 is appended as ",62.5".
            char fps[16];
            std::snprintf(fps, sizeof(fps), "%s%.1f", fpsList.empty() ? "" : ",", 1000.0 / r.frame);
            fpsList += fps;
        }
        // The variants' frame rates in the order of the table above.
        std::printf("STRESS_SUMMARY fps=%s\n", fpsList.c_str());
        std::printf(
            "particles drawn: %d\nengine CPU: CPU time of the engine's thread per frame (behaviours, "
            "particles, culling, batching, GL calls and the driver's own work on that thread); driver wait: "
            "the rest of the frame, waiting for the rasteriser threads\n",
            renderer.stats().particles);
        DrawList2D::Main().Clear();
        engine.UnloadScene();
        // The modules are declared after the engine and so are destroyed before it; detaching them
        // here keeps the engine from holding pointers to dead objects.
        engine.RemoveModule(&renderer);
        engine.RemoveModule(&particles);
    }
    return 0;
}
