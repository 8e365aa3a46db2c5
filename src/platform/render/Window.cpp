/*
 * Opens an SDL window with an OpenGL context, or takes over the page's canvas under Emscripten,
 * and looks after its size, display, fullscreen state and swap interval. Creation runs in a fixed
 * order: choose the video driver, start SDL video, set the context attributes, then make the
 * window and its context. Size changes end in UpdateDrawableSize, which hands the size in pixels
 * to Screen. The functions that ask GL for strings need the context to be current.
 */
#include "platform/render/GL.h"

#include "platform/render/Window.h"

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "platform/render/Screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
#ifdef __EMSCRIPTEN__
// Returns a string allocated with malloc, which the caller must free; it is empty if the query
// throws.
EM_JS(char*, WebGlRenderer, (), {
    var name = "";
    try {
        // Browsers may give only a general name for RENDERER; this extension, where offered, names
        // the real one.
        var info = GLctx.getExtension("WEBGL_debug_renderer_info");
        name = GLctx.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : GLctx.RENDERER) || "";
    } catch (e) {
    }
    var n = lengthBytesUTF8(name) + 1;
    var p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
});
#endif

// Only asks whether the loader can find the library, to word the advice; the handle is closed at
// once.
bool EglThere() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    void* egl = ::dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (egl) ::dlclose(egl);
    return egl != nullptr;
#endif
}
}

std::string Window::NoDisplayAdvice(bool eglThere) {
    return eglThere ? "run with --headless, or under xvfb-run, or with --offscreen"
                    : "run with --headless, or under xvfb-run";
}

std::string GlRendererName() {
#ifdef __EMSCRIPTEN__
    char* text = WebGlRenderer();
    std::string name = text;
    std::free(text);
    return name;
#else
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null when no context is current, and a std::string cannot be built from
    // null.
    return name ? name : "";
#endif
}

// Looks for the driver's name anywhere in the text, with case counting; an empty name gives false.
bool SoftwareRenderer(const std::string& name) {
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    const std::string kAdvice = NoDisplayAdvice(EglThere());
    // Gives back the video subsystem, so it is for failures after SDL_InitSubSystem has been
    // called. Callers build `why` before the call, so SDL_GetError is read before the shutdown.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::unique_ptr<Window>();
    };
#ifdef __EMSCRIPTEN__
    // The page's canvas is the window.
    const bool needDisplay = false;
#else
    const bool needDisplay = true;
#endif
    if (options.offscreen) {
        // Must come before SDL_InitSubSystem, which is where SDL picks its driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else if (needDisplay && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") &&
               !SDL_getenv("SDL_VIDEODRIVER")) {
        // SDL would quietly fall back to its offscreen driver and show nothing.
        if (error) *error = std::string("No display to open a window on: ") + kAdvice + ".";
        // Returns directly rather than through `fail`: SDL video has not been started, so there is
        // nothing to shut down.
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("No display to open a window on (") + SDL_GetError() + "): " + kAdvice + ".");
    // SDL_VIDEODRIVER lets a start through the check above, so the driver SDL really chose is
    // checked too.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!options.offscreen && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")))
        return fail(std::string("No display to open a window on: ") + kAdvice + ".");

#ifdef __EMSCRIPTEN__
    // WebGL2: browsers offer OpenGL ES 3.0, never a desktop core profile.
    const int glMinor = 0, glProfile = SDL_GL_CONTEXT_PROFILE_ES;
    const char* glName = "WebGL2";
#else
    const int glMinor = 3, glProfile = SDL_GL_CONTEXT_PROFILE_CORE;
    const char* glName = "OpenGL 3.3 core";
#endif
    // SDL applies these to windows and contexts made afterwards, so they all come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, glMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, glProfile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer multisamples its own world image; the window's buffer needs no samples.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBuffer ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.depthBuffer ? 8 : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> w(new Window());
    // Kept for later: the width and height are the size to go back to after fullscreen, and
    // `offscreen` rules the swap interval.
    w->options_ = options;
    w->fullscreen_ = options.fullscreen;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!w->window_) return fail(std::string("The window cannot be opened (") + SDL_GetError() + "): " + kAdvice + ".");
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        SDL_DestroyWindow(w->window_);
        // With both handles null the destructor does nothing, so the window is not destroyed twice
        // and the subsystem is shut down once, by `fail`.
        w->window_ = nullptr;
        return fail(std::string(glName) + " is not available (" + SDL_GetError() + "): " + kAdvice + ".");
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
#ifndef __EMSCRIPTEN__
    // epoxy gives major * 10 + minor, so 3.3 is 33 and 45 is printed as 4.5. It asks the current
    // context, hence after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(w->context_);
        SDL_DestroyWindow(w->window_);
        w->context_ = nullptr;
        w->window_ = nullptr;
        return fail("OpenGL 3.3 core is not available (this driver offers " + std::to_string(epoxy_gl_version() / 10) +
                    "." + std::to_string(epoxy_gl_version() % 10) + "): " + kAdvice + ".");
    }
#endif
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    w->UpdateDrawableSize();
    return w;
}

// The context goes before the window it was made for, and SDL video last.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateDrawableSize() {
    // On a high-density display this is larger than the window's own size, which is in screen
    // units; that one serves only when no drawable size is reported.
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) SDL_GetWindowSize(window_, &drawableWidth_, &drawableHeight_);
    Screen::SetSize(drawableWidth_, drawableHeight_);
}

void Window::HandleEvent(const SDL_Event& event) {
    // Tested before the window check because a quit event belongs to no window. The flag is only
    // raised here; nothing closes until the owner acts on it.
    if (event.type == SDL_QUIT) closeRequested_ = true;
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateDrawableSize();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            break;
        default:
            break;
    }
}

// A `display` out of range, such as -1, means staying on the current one.
void Window::SetFullscreen(bool on, int display) {
    int count = SDL_GetNumVideoDisplays();
    if (on && display >= 0 && display < count && display != this->display()) {
        // Fullscreen takes the display the window is on: move it there first.
        if (fullscreen_) SDL_SetWindowFullscreen(window_, 0);
        // Makes `on` differ from the state again, so that the call below enters fullscreen on the
        // new display.
        fullscreen_ = false;
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    // Noted now because `fullscreen_` changes below. It changes only if SDL reports success, so a
    // failed switch also skips the resize.
    bool leaving = fullscreen_ && !on;
    if (on != fullscreen_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    // Not every display server gives the window its old size back.
    if (leaving && !fullscreen_) SDL_SetWindowSize(window_, options_.width, options_.height);
    UpdateDrawableSize();
}

void Window::SetSize(int width, int height) {
    // The minimum is applied first and the display's usable area last, so the area wins: 4000 x
    // 200 on 1920 x 1040 becomes 1920 x 240.
    width = std::max(320, width);
    height = std::max(240, height);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(std::max(0, display()), &usable) == 0 && usable.w > 0 && usable.h > 0) {
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    // Stored even in fullscreen, where it becomes the size the window returns to.
    options_.width = width;
    options_.height = height;
    SDL_SetWindowSize(window_, width, height);
    // Centred again, since a window that grows in place could reach past the screen's edge.
    if (!fullscreen_) {
        int d = std::max(0, display());
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(d), SDL_WINDOWPOS_CENTERED_DISPLAY(d));
    }
    UpdateDrawableSize();
}

void Window::SetVsync(bool on) {
    options_.vsync = on;
    // The wish is stored above either way, but an offscreen window never waits for a display.
    SDL_GL_SetSwapInterval(on && !options_.offscreen ? 1 : 0);
}

// Negative when SDL cannot tell, which is why SetSize raises it to 0.
int Window::display() const { return SDL_GetWindowDisplayIndex(window_); }

std::vector<std::string> Window::Displays() {
    std::vector<std::string> out;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        const char* name = SDL_GetDisplayName(i);
        // An entry's place in the list is the index SetFullscreen takes; the stand-by name counts
        // from 1, so index 0 is "Display 1".
        out.push_back(name && *name ? name : "Display " + std::to_string(i + 1));
    }
    return out;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

std::string Window::glDescription() const {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::string renderer = GlRendererName();
    return std::string(version ? version : "?") + ", " + (renderer.empty() ? "?" : renderer);
}
