// Prints the simulation cost of one frame of a level in play, headless: every behaviour, physics,
// navigation, animation, particles, UI layout and audio bookkeeping, without drawing. Level 3
// (gunmen downtown) with the city's traffic and people, the robot walking and then flying.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"
#include "platform/input/Input.h"

namespace {
double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Call(const char* path, const char* type, const char* operation) {
    GameObject* go = Engine::Get().FindByPath(path);
    if (Component* c = go ? go->GetComponent(type) : nullptr) CallOperation(*c, operation);
}

void Report(const char* what, std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (double v : t) sum += v;
    std::printf("%-28s mean %.3f ms, median %.3f ms, p95 %.3f ms (%.1f%% of a 60 Hz frame)\n", what, sum / t.size(),
                t[t.size() / 2], t[t.size() * 95 / 100], 100.0 * sum / t.size() / (1000.0 / 60));
}
}

int main(int argc, char** argv) {
    Options o;
    o.headless = true;
    o.level = 3;
    o.assetsDir = argc > 1 ? argv[1] : SKYGUARD_SOURCE_DIR "/assets";
    o.dataDir = (std::filesystem::temp_directory_path() / "skyguard-play-frame").string();
    App app(o);
    std::string error;
    if (!app.Init(error) || !app.Boot(error)) {
        std::fprintf(stderr, "play_frame: %s\n", error.c_str());
        return 1;
    }
    // Through the loading panel and the level's announcements, then hand the controls over.
    for (int i = 0; i < 12 * 60; ++i) app.Frame();
    Call("/LevelHandler", "LevelHandler", "SetObjectiveText");
    app.Frame();
    Call("/Hud/ObjectiveDialog", "ObjectiveDialogueHandler", "OkButtonClicked");

    std::vector<double> walking, flying;
    Input::SetAxis("Vertical", 1.0f);
    for (int i = 0; i < 600; ++i) {
        auto t = std::chrono::steady_clock::now();
        app.Frame();
        walking.push_back(Ms(std::chrono::steady_clock::now() - t));
    }
    Input::TapKey("Space");
    for (int i = 0; i < 600; ++i) {
        auto t = std::chrono::steady_clock::now();
        app.Frame();
        flying.push_back(Ms(std::chrono::steady_clock::now() - t));
    }
    std::printf("level 3 in play, %zu objects, %zu live behaviours\n", Engine::Get().ObjectCount(),
                Engine::Get().LiveBehaviourCount());
    Report("frame, walking in the city:", walking);
    Report("frame, flying over it:", flying);
    return 0;
}
