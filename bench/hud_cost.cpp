// The in-play HUD's draw list in level 3 at 1280x720, after the mission dialog is closed, as the
// renderer gets it: batches, vertices and the blended pixels they cover, walking and then flying.
// Headless: it measures what the UI asks the rasteriser to do, not how fast the driver does it.
//   hud_cost [--batches] [ASSETS]    --batches lists every batch: its texture, vertices and pixels
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/App.h"
#include "level_in_play.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Screen.h"

namespace {
DrawListCost Print(const char* what, bool batches) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    DrawListCost c = DrawList2D::Main().Cost(w, h);
    std::printf("%-10s batches=%zu draws=%zu vertices=%zu pixels=%.0f\n", what, c.batches, c.draws, c.vertices,
                c.pixels);
    if (!batches) return c;
    for (const DrawBatch2D& b : DrawList2D::Main().batches()) {
        DrawList2D one;
        one.AddTriangles(b.texture, b.alphaOnly, b.scissor, b.vertices);
        DrawListCost bc = one.Cost(w, h);
        std::printf("  %-16s vertices=%5zu pixels=%7.0f\n", b.texture ? b.texture->name.c_str() : "(plain)",
                    bc.vertices, bc.pixels);
    }
    return c;
}
}

int main(int argc, char** argv) {
    Options o;
    o.headless = true;
    o.level = 3;
    o.assetsDir = SKYGUARD_SOURCE_DIR "/assets";
    bool batches = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--batches"))
            batches = true;
        else
            o.assetsDir = argv[i];
    }
    o.dataDir = (std::filesystem::temp_directory_path() / "skyguard-hud-cost").string();
    App app(o);
    std::string error;
    if (!app.Init(error) || !app.Boot(error)) {
        std::fprintf(stderr, "hud_cost: %s\n", error.c_str());
        return 1;
    }
    if (!LevelInPlay::Enter(app, "hud_cost")) return 1;
    std::printf("level 3 in play, %dx%d\n", Screen::width(), Screen::height());
    Input::SetAxis("Vertical", 1.0f);
    for (int i = 0; i < 60; ++i) app.Frame();
    const DrawListCost walking = Print("walking:", batches);
    Input::TapKey("Space");
    for (int i = 0; i < 60; ++i) app.Frame();
    const DrawListCost flying = Print("flying:", batches);
    std::printf(
        "HUD_SUMMARY walking_batches=%zu walking_draws=%zu walking_pixels=%.0f flying_batches=%zu flying_draws=%zu "
        "flying_pixels=%.0f\n",
        walking.batches, walking.draws, walking.pixels, flying.batches, flying.draws, flying.pixels);
    return 0;
}
