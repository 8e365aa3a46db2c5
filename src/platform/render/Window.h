#pragma once
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

/// How the game window opens.
struct WindowOptions {
    std::string title = "Skyguard";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    /// Samples per pixel of the world's image (0 or 1: none; -1: the renderer's choice, 4 on a
    /// GPU and none on a software rasteriser).
    int msaaSamples = -1;
    /// No display at all: SDL's offscreen video driver over EGL (CI, scenario screenshots).
    bool offscreen = false;
    /// A depth buffer in the window, for a world drawn straight into it (full scale, no
    /// multisampling: a copy fewer). Without one the world is drawn into an image of its own and
    /// copied in, which a software rasteriser scales up on its fast path only into such a window.
    bool depthBuffer = false;
};

/// The SDL window and its OpenGL 3.3 core context. The app polls SDL events and hands each one
/// to HandleEvent; the renderer draws into the window and presents it.
class Window {
public:
    /// Opens the window and makes its context current. Null when there is no display or no
    /// OpenGL 3.3, with one line in `error` saying so and what to use instead.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    /// What to run instead when no window can open: --offscreen only where EGL, which it
    /// renders through, can be loaded.
    static std::string NoDisplayAdvice(bool eglThere);
    ~Window();
    Window(const Window&) = delete;

    /// Follows resizes (updating Screen) and notes a close request.
    void HandleEvent(const SDL_Event& event);
    /// The user asked to close the window.
    bool closeRequested() const { return closeRequested_; }
    /// Size in pixels of what the renderer draws into.
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    /// Fullscreen at the desktop's resolution of display `display` (0 is the first; one that is
    /// not there means the one the window is on), or back to a window.
    void SetFullscreen(bool on, int display = -1);
    bool fullscreen() const { return fullscreen_; }
    /// The size of the window when it is not fullscreen, in window units; kept in the screen
    /// it is on and centred there.
    void SetSize(int width, int height);
    /// Waits for the display's refresh before showing each frame (not in offscreen runs).
    void SetVsync(bool on);
    /// The index of the display the window is on.
    int display() const;
    /// The names of the displays attached, in SDL's order.
    static std::vector<std::string> Displays();
    /// Shows the frame drawn since the last call.
    void Present();

    const WindowOptions& options() const { return options_; }
    /// "4.5 (Core Profile) Mesa ..." and the renderer's name, for the log.
    std::string glDescription() const;
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    void UpdateDrawableSize();

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
};
