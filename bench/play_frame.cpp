// Prints the cost of one frame of a level in play: level 3 (gunmen downtown) with the city's
// traffic and people, the robot walking and then flying.
//   play_frame [ASSETS]                  headless: every behaviour, physics, navigation, animation,
//                                        particles, UI layout and audio bookkeeping, no drawing
//   play_frame --window [--scale S] [--no-shadows] [--antialias on|off] [--frames N] [--phases]
//                                        in a 1280x720 window (run it under xvfb-run, pinned to two
//                                        cores): frames a second, and where the frame goes: the
//                                        engine's own work beside the GL driver's; --phases also
//                                        times each pass (finishing it first, which slows the frame);
//                                        --antialias overrides the settings' render.antialias
//   play_frame --window ... [--screenshot FILE] [--pixel-lighting]
//                                        the last frame as a PNG; light every pixel as on a GPU
//                                        instead of at the vertices (to compare the two pictures)
//   play_frame --fight [--window ...]    level 1 in a fight instead: ten enemy robots that cannot die on
//                                        the minigun's line, a rocket launched every second and a half, the
//                                        minigun firing at whoever stands on its line, the enemies
//                                        firing back (the robot kept alive and the level unending),
//                                        with its own PLAY_SUMMARY line (fight=1)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <ctime>

#include "app/App.h"
#include "combat/AI.h"
#include "combat/CharacterDamage.h"
#include "combat/LauncherMechanics_Handler.h"
#include "combat/MiniGun_FireScript_Handler.h"
#include "combat/NPCRegistry.h"
#include "level_in_play.h"
#include "platform/core/SceneData.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "robot/HeroControllerExtension.h"

namespace {
double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of every thread of the process, the driver's rasteriser threads included: on a busy
// machine it tells the work a frame takes where the wall clock tells the waiting as well.
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double Median(std::vector<double> t) {
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void Report(const char* what, std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (double v : t) sum += v;
    std::printf("%-28s mean %.3f ms, median %.3f ms, p95 %.3f ms (%.1f%% of a 60 Hz frame)\n", what, sum / t.size(),
                t[t.size() / 2], t[t.size() * 95 / 100], 100.0 * sum / t.size() / (1000.0 / 60));
}

/// Per-frame figures of a windowed run.
struct Split {
    std::vector<double> frame, engine, renderOwn, driverCpu, driverWait;
    std::vector<double> shadow, world, scaleUp, ui, present;
    void Add(double frameMs, double renderMs, const RenderStats& s) {
        shadow.push_back(s.shadowMs);
        world.push_back(s.worldMs);
        scaleUp.push_back(s.scaleUpMs);
        ui.push_back(s.uiMs);
        present.push_back(s.presentMs);
        frame.push_back(frameMs);
        engine.push_back(frameMs - renderMs + s.engineMs);
        renderOwn.push_back(s.engineMs);
        driverCpu.push_back(std::max(0.0, s.cpuMs - s.engineMs));
        driverWait.push_back(s.waitMs);
    }
    void Print(const char* what) const {
        double sum = 0;
        for (double v : frame) sum += v;
        std::printf(
            "%-22s fps=%.1f frame_ms_med=%.2f engine_ms_med=%.2f (of it, renderer's own %.2f) "
            "driver_cpu_ms_med=%.2f driver_wait_ms_med=%.2f\n",
            what, 1000.0 * static_cast<double>(frame.size()) / sum, Median(frame), Median(engine), Median(renderOwn),
            Median(driverCpu), Median(driverWait));
    }
    void PrintPhases() const {
        std::printf(
            "  passes (medians, each finished before the next): shadow_ms=%.2f world_ms=%.2f "
            "scale_up_ms=%.2f ui_ms=%.2f present_ms=%.2f\n",
            Median(shadow), Median(world), Median(scaleUp), Median(ui), Median(present));
    }
};

/// Keeps level 1 a fight: ten enemies in a column on the minigun's line, none of whom can die (so
/// that the level never ends), a rocket every 90 frames, the robot's health kept full.
struct Fight {
    int frame = 0;
    Prefab enemy{SceneFiles::LoadPrefab("EnemyRobot")};
    int lights = 0, particles = 0, firing = 0;
    void Step() {
        Engine& e = Engine::Get();
        GameObject* robot = e.FindByPath("/Robot");
        if (!robot) return;
        if (auto* health = robot->GetComponent<HeroControllerExtension>()) health->healthLeft = health->totalHealth;
        if (frame % 90 == 0)
            if (auto* launcher = e.FindObjectOfType<LauncherMechanics_Handler>()) launcher->rocketLauncher_Clicked();
        if (frame % 10 == 0 && enemy) {
            int alive = 0;
            if (NPCRegistry* reg = NPCRegistry::Find())
                for (auto& npc : reg->Npcs)
                    if (AI* ai = npc.get(); ai && ai->gameObject()->CompareTag("Enemy")) {
                        // Nobody dies: the fight goes on and the level never ends.
                        if (auto* d = ai->GetComponent<CharacterDamage>()) d->hitPoints = d->initialHitPoints = 1e9f;
                        ++alive;
                    }
            // On the gun's line, so that it has someone to fire at.
            auto* gun = e.FindObjectOfType<MiniGun_FireScript_Handler>();
            Transform* t = gun ? gun->transform() : robot->transform();
            Vector3 ahead = t->forward();
            ahead.y = 0;
            ahead = glm::normalize(ahead);
            Vector3 base{t->position().x, robot->transform()->position().y, t->position().z};
            for (int i = alive; i < 10; ++i)
                Instantiate(enemy, base + ahead * (12.0f + 2.5f * i), Quat::LookRotation(-ahead));
        }
        int lit = 0;
        for (Light* l : Light::All())
            if (l->type == LightType::Point && l->intensity > 0) ++lit;
        lights += lit;
        for (ParticleSystem* ps : ParticleSystem::All()) particles += ps->particleCount;
        if (auto* gun = e.FindObjectOfType<MiniGun_FireScript_Handler>(); gun && gun->firing) ++firing;
        ++frame;
    }
};
}

int main(int argc, char** argv) {
    Options o;
    o.headless = true;
    o.level = 3;
    o.assetsDir = SKYGUARD_SOURCE_DIR "/assets";
    int frames = 600;
    float scale = -1;
    bool shadows = true, phases = false, fight = false;
    int antialias = -1;
    std::string screenshot;
    bool pixelLighting = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window"))
            o.headless = false;
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
            scale = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(10, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--no-shadows"))
            shadows = false;
        else if (!std::strcmp(argv[i], "--antialias") && i + 1 < argc)
            antialias = std::strcmp(argv[++i], "off") != 0;
        else if (!std::strcmp(argv[i], "--phases"))
            phases = true;
        else if (!std::strcmp(argv[i], "--fight"))
            fight = true;
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--pixel-lighting"))
            pixelLighting = true;
        else
            o.assetsDir = argv[i];
    }
    if (fight) o.level = 1;
    o.windowRenderScale = scale;
    o.dataDir = (std::filesystem::temp_directory_path() / "skyguard-play-frame").string();
    App app(o);
    std::string error;
    if (!app.Init(error) || !app.Boot(error)) {
        std::fprintf(stderr, "play_frame: %s\n", error.c_str());
        return 1;
    }
    RenderModule* render = RenderModule::Current();
    if (render) {
        if (scale > 0) render->renderScale = scale;
        render->shadowsEnabled = shadows;
        render->timePhases = phases;
        if (antialias >= 0) render->antialias = antialias > 0;
        if (pixelLighting) render->vertexLighting = 0;
    }
    auto shoot = [&] {
        if (render && !screenshot.empty() && render->Screenshot(screenshot))
            std::printf("screenshot: %s\n", screenshot.c_str());
    };
    // Through the loading panel and the level's opening scene until the mission dialog is up,
    // then close it and hand the controls over: what is measured is the game in play, with the
    // in-play HUD and the robot's own camera.
    // The frames that drew the shadow map of the still city (its first draw falls in the level's
    // first frames): their wall time, and the frame's median for comparison.
    std::vector<double> stillShadowFrames, loadingFrames;
    bool inPlay = LevelInPlay::Enter(app, "play_frame", [&](double ms) {
        loadingFrames.push_back(ms);
        if (render && render->stats().stillShadowRedraws > 0) stillShadowFrames.push_back(ms);
    });
    if (!inPlay) return 1;

    std::vector<double> walking, flying;
    Split walkSplit, flySplit;
    double cpuMs = 0;
    auto run = [&](std::vector<double>& out, Split& split) {
        double cpu0 = ProcessCpuMs();
        for (int i = 0; i < frames; ++i) {
            auto t = std::chrono::steady_clock::now();
            app.Frame();
            double ms = Ms(std::chrono::steady_clock::now() - t);
            out.push_back(ms);
            if (render) split.Add(ms, render->stats().frameMs, render->stats());
        }
        cpuMs += ProcessCpuMs() - cpu0;
    };
    if (fight) {
        Fight f;
        std::vector<double> times;
        Split split;
        double cpu0 = ProcessCpuMs();
        for (int i = 0; i < 2 * frames; ++i) {
            f.Step();
            auto t = std::chrono::steady_clock::now();
            app.Frame();
            double ms = Ms(std::chrono::steady_clock::now() - t);
            times.push_back(ms);
            if (render) split.Add(ms, render->stats().frameMs, render->stats());
        }
        double cpu = (ProcessCpuMs() - cpu0) / static_cast<double>(times.size());
        double sum = 0;
        for (double v : times) sum += v;
        std::printf(
            "level 1 in a fight, %zu objects, %zu live behaviours, per frame: %.1f point lights lit, "
            "%.0f particles; minigun firing in %.0f%% of frames\n",
            Engine::Get().ObjectCount(), Engine::Get().LiveBehaviourCount(), static_cast<double>(f.lights) / f.frame,
            static_cast<double>(f.particles) / f.frame, 100.0 * f.firing / f.frame);
        if (!render) {
            Report("frame, fighting:", times);
            std::printf("PLAY_SUMMARY level=1 fight=1 headless=1 frame_ms_med=%.3f\n", Median(times));
            return 0;
        }
        shoot();
        split.Print("fighting:");
        if (phases) split.PrintPhases();
        std::printf(
            "PLAY_SUMMARY level=1 fight=1 scale=%.2f shadows=%d antialias=%d fps=%.1f frame_ms_med=%.2f "
            "cpu_ms_per_frame=%.2f\n",
            render->renderScale, shadows ? 1 : 0, render->antialias ? 1 : 0,
            1000.0 * static_cast<double>(times.size()) / sum, Median(times), cpu);
        return 0;
    }
    Input::SetAxis("Vertical", 1.0f);
    run(walking, walkSplit);
    Input::TapKey("Space");
    run(flying, flySplit);
    std::printf("level 3 in play, %zu objects, %zu live behaviours\n", Engine::Get().ObjectCount(),
                Engine::Get().LiveBehaviourCount());
    if (render) {
        shoot();
        std::printf("window 1280x720, render scale %.2f, shadows %s, %d draw calls, %d triangles\n",
                    render->renderScale, shadows ? "on" : "off", render->stats().drawCalls, render->stats().triangles);
        for (double ms : stillShadowFrames)
            std::printf("city shadow map drawn in a frame of %.1f ms (frames before play: median %.1f ms)\n", ms,
                        Median(loadingFrames));
        walkSplit.Print("walking in the city:");
        if (phases) walkSplit.PrintPhases();
        flySplit.Print("flying over it:");
        if (phases) flySplit.PrintPhases();
        std::vector<double> all = walking;
        all.insert(all.end(), flying.begin(), flying.end());
        double sum = 0;
        for (double v : all) sum += v;
        std::printf(
            "PLAY_SUMMARY level=3 scale=%.2f shadows=%d antialias=%d fps=%.1f frame_ms_med=%.2f "
            "cpu_ms_per_frame=%.2f\n",
            render->renderScale, shadows ? 1 : 0, render->antialias ? 1 : 0,
            1000.0 * static_cast<double>(all.size()) / sum, Median(all), cpuMs / static_cast<double>(all.size()));
        return 0;
    }
    Report("frame, walking in the city:", walking);
    Report("frame, flying over it:", flying);
    std::printf("PLAY_SUMMARY level=3 headless=1 walking_ms_med=%.3f flying_ms_med=%.3f\n", Median(walking),
                Median(flying));
    return 0;
}
