#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "app/App.h"
#include "platform/core/Engine.h"

// The game's frame, as the app assembles it: a change here is a change of the frame order that
// docs/ENGINE.md shows, on purpose or not.
TEST(FrameOrderTest, TheAppsModulesResolveToTheDocumentedOrder) {
    char tmpl[] = "/tmp/skyguard-frame-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    Options o;
    o.headless = true;
    o.dataDir = tmpl;
    o.assetsDir = SKYGUARD_SOURCE_DIR "/assets";
    {
        App app(o);
        std::string error;
        ASSERT_TRUE(app.Init(error)) << error;
        EXPECT_EQ(Engine::Get().FrameOrder(),
                  "Frame order: Input [devices, ui pointer], Start, fixed steps (FixedUpdate, Physics [physics]), "
                  "Update, routines, Navigation [agents], Tweens [tweens], Animation [animators], Effects "
                  "[particles], Services [ad service], LateUpdate, destroys, scene load, Audio [audio], Draw [ui "
                  "draw list]");
    }
    std::filesystem::remove_all(tmpl);
}
