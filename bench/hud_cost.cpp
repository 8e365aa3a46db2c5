// The in-play HUD's draw list in level 3 at 1280x720, after the mission dialog is closed, as the
// renderer gets it: batches, vertices and the blended pixels they cover, walking and then flying.
// Headless: it measures what the UI asks the rasteriser to do, not how fast the driver does it.
//   hud_cost [ASSETS]
#include <cstdio>
#include <filesystem>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Screen.h"

namespace {
void Call(const char* path, const char* type, const char* operation) {
    GameObject* go = Engine::Get().FindByPath(path);
    if (Component* c = go ? go->GetComponent(type) : nullptr) CallOperation(*c, operation);
}

void Print(const char* what) {
    DrawListCost c = DrawList2D::Main().Cost(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    std::printf("%-10s batches=%zu vertices=%zu pixels=%.0f\n", what, c.batches, c.vertices, c.pixels);
}
}

int main(int argc, char** argv) {
    Options o;
    o.headless = true;
    o.level = 3;
    o.assetsDir = argc > 1 ? argv[1] : SKYGUARD_SOURCE_DIR "/assets";
    o.dataDir = (std::filesystem::temp_directory_path() / "skyguard-hud-cost").string();
    App app(o);
    std::string error;
    if (!app.Init(error) || !app.Boot(error)) {
        std::fprintf(stderr, "hud_cost: %s\n", error.c_str());
        return 1;
    }
    auto dialogUp = [] {
        GameObject* dialog = Engine::Get().FindByPath("/Hud/ObjectiveDialog");
        return dialog && dialog->activeInHierarchy();
    };
    for (int i = 0; i < 60 * 60 && !dialogUp(); ++i) app.Frame();
    if (!dialogUp()) {
        std::fprintf(stderr, "hud_cost: the mission dialog did not come up within 60 s\n");
        return 1;
    }
    Call("/Hud/ObjectiveDialog", "ObjectiveDialogueHandler", "OkButtonClicked");
    for (int i = 0; i < 30; ++i) app.Frame();
    std::printf("level 3 in play, %dx%d\n", Screen::width(), Screen::height());
    Input::SetAxis("Vertical", 1.0f);
    for (int i = 0; i < 60; ++i) app.Frame();
    Print("walking:");
    Input::TapKey("Space");
    for (int i = 0; i < 60; ++i) app.Frame();
    Print("flying:");
    return 0;
}
