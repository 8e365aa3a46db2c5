#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GL.h"
#include "platform/render/ProgramWarmUp.h"
#include "platform/render/Window.h"

namespace {
// The window's own context still draws on this thread: the warm-up's context is another one.
std::array<int, 4> ClearedPixel(float r, float g, float b) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 8, 8);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<uint8_t, 4> px{};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return {px[0], px[1], px[2], static_cast<int>(glGetError())};
}

struct WarmUpCase {
    const char* what;
    const char* plannedDriver;  // nullptr: the window's; "": any (started before the window)
    bool stopAtOnce;            // the game closes before the warm-up is through
};

class ProgramWarmUpRuns : public ::testing::TestWithParam<WarmUpCase> {};

TEST_P(ProgramWarmUpRuns, EndsAndLeavesTheWindowsContextAlone) {
    const WarmUpCase& c = GetParam();
    Debug::SetEcho(false);
    WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.offscreen = true;
    std::string error;
    auto window = Window::Create(o, &error);
    ASSERT_TRUE(window) << error;
    const std::string driver = GlRendererName();
    WarmUpPlan plan{c.plannedDriver ? c.plannedDriver : driver, -1, true};
    const bool sameDriver = plan.renderer.empty() || plan.renderer == driver;
    auto warmUp = ProgramWarmUp::Start(plan);
    if (!warmUp) GTEST_SKIP() << "no warm-up on this machine (one core or no driver cache)";
    if (c.stopAtOnce) {
        warmUp.reset();  // joins: a worker that ignored the stop would hang here
    } else {
        warmUp->Wait(60000);
        ASSERT_TRUE(warmUp->finished());
        std::string note = warmUp->note();
        if (note.find("no context without a window") != std::string::npos) GTEST_SKIP() << note;
        if (sameDriver) {
            EXPECT_EQ(note, "");
            EXPECT_GT(warmUp->readyMs(), 0.0);
            // What the renderer checks when the warm-up started before the window.
            EXPECT_EQ(warmUp->renderer(), driver);
        } else {
            // It must not fill another driver's cache, and says which two it saw.
            EXPECT_NE(note.find(driver), std::string::npos) << note;
            EXPECT_NE(note.find("a GPU of another make"), std::string::npos) << note;
            EXPECT_EQ(warmUp->readyMs(), 0.0);
        }
    }
    EXPECT_EQ(ClearedPixel(1, 0, 0), (std::array<int, 4>{255, 0, 0, GL_NO_ERROR}));
    warmUp.reset();
    EXPECT_EQ(ClearedPixel(0, 0, 1), (std::array<int, 4>{0, 0, 255, GL_NO_ERROR}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramWarmUpRuns,
                         ::testing::Values(WarmUpCase{"window_driver", nullptr, false},
                                           WarmUpCase{"any_driver", "", false},
                                           WarmUpCase{"other_driver", "a GPU of another make", false},
                                           WarmUpCase{"stopped_at_once", nullptr, true}),
                         [](const auto& info) { return std::string(info.param.what); });
}
