/*
 * Takes one offscreen window through a chain of changes, drawing a frame after each and reading
 * back the size of the picture. Every step starts from the state the last one left: 800 by 600 is
 * what leaving fullscreen must restore, and the render scale of 0.5 is still set while fullscreen
 * is checked.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace {
// The options screen's changes as the window and renderer take them: a size, fullscreen on the
// display and back, and a render scale, each checked on the picture actually drawn.
TEST(WindowOptions, SizeFullscreenAndRenderScaleShowInTheDrawnPicture) {
    Debug::SetEcho(false);
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.offscreen = true;
    std::string error;
    auto window = Window::Create(o, &error);
    ASSERT_TRUE(window) << error;
    auto renderer = std::make_unique<RenderModule>(*window);
    ASSERT_TRUE(renderer->ok());
    Engine engine;
    engine.AddModule(renderer.get());
    GameObject::Create("Camera")->AddComponent<Camera>();

    // Draws a frame first, so that the size read back is that of a picture made after the change.
    auto drawn = [&] {
        engine.Frame(1.0 / 60);
        int w = 0, h = 0;
        renderer->ReadPixels(w, h);
        return std::pair{w, h};
    };
    EXPECT_EQ(drawn(), std::pair(640, 360));

    window->SetSize(800, 600);
    EXPECT_EQ(drawn(), std::pair(800, 600));
    EXPECT_EQ(Screen::width(), 800);

    renderer->renderScale = 0.5f;
    EXPECT_EQ(drawn(), std::pair(800, 600));
    // The world is drawn at 800 x 0.5 = 400 wide, while the final picture keeps the window's size.
    EXPECT_EQ(renderer->stats().worldWidth, 400);
    EXPECT_EQ(renderer->stats().worldHeight, 300);

    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    window->SetFullscreen(true, 0);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(drawn(), std::pair(display.w, display.h));
    // Half the width, rounded up: 1367 would give 684.
    EXPECT_EQ(renderer->stats().worldWidth, (display.w + 1) / 2);

    window->SetFullscreen(false);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(drawn(), std::pair(800, 600));

    engine.UnloadScene();
    engine.RemoveModule(renderer.get());
    renderer.reset();
    window.reset();
}
}
