#include "platform/render/GL.h"

#include "platform/render/ProgramWarmUp.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/render/GpuResources.h"
#include "platform/render/ShaderSource.h"
#include "platform/render/ShadowMaps.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
#ifndef __EMSCRIPTEN__
double MsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

GLuint Link(const ShaderStages& s) {
    GLuint p = glCreateProgram();
    for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, &s.vertex}, std::pair{GL_FRAGMENT_SHADER, &s.fragment}}) {
        GLuint sh = glCreateShader(kind);
        const char* src = text->c_str();
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        glAttachShader(p, sh);
        glDeleteShader(sh);
    }
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The renderer says why when it builds the same program; here it is only skipped.
        glDeleteProgram(p);
        return 0;
    }
    glUseProgram(p);
    // Two samplers left on one unit make a draw fail before the driver compiles anything.
    glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    glUniform1i(glGetUniformLocation(p, "uShadowMap"), 1);
    return p;
}

GLuint ColourTexture(int size, bool mipmaps, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    const std::vector<uint8_t> white(static_cast<size_t>(size) * size * 4, 255);
    for (int level = 0, side = size; side >= 1 && (level == 0 || mipmaps); ++level, side /= 2)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

// A context of its own on a display without a window, on the driver's surfaceless platform.
struct OwnContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    bool Make() {
        // epoxy opens the EGL library when first called and gives up the process without it.
        static void* lib = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) return false;
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") ||
            !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
            return false;
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return false;
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        // A display without windows may offer no configuration at all: a context needs none.
        if (!eglChooseConfig(display, want, &config, 1, &found) || found < 1) {
            if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) return false;
            config = EGL_NO_CONFIG_KHR;
        }
        const EGLint attributes[] = {
            EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
        return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }
    ~OwnContext() {
        // The display stays initialised: the window's own may be the same one.
        if (context != EGL_NO_CONTEXT) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        eglReleaseThread();
    }
};
#endif
}

std::unique_ptr<ProgramWarmUp> ProgramWarmUp::Start(WarmUpPlan plan) {
#ifdef __EMSCRIPTEN__
    (void)plan;
    return nullptr;
#else
    // On one core the warm-up would only take turns with the start it is meant to spare; a
    // driver told to keep no cache would forget what it compiled.
    if (SDL_GetCPUCount() < 2) return nullptr;
    for (const char* off : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"}) {
        const char* v = std::getenv(off);
        if (v && (std::string(v) == "true" || std::string(v) == "1")) return nullptr;
    }
    std::unique_ptr<ProgramWarmUp> w(new ProgramWarmUp(std::move(plan)));
    w->worker_ = std::thread([p = w.get()] { p->Run(); });
    return w;
#endif
}

ProgramWarmUp::ProgramWarmUp(WarmUpPlan plan) : plan_(std::move(plan)) {}

ProgramWarmUp::~ProgramWarmUp() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void ProgramWarmUp::MarkDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    doneSignal_.notify_all();
}

void ProgramWarmUp::SetNote(std::string note) {
    std::lock_guard<std::mutex> lock(mutex_);
    note_ = std::move(note);
}

std::string ProgramWarmUp::note() {
    std::lock_guard<std::mutex> lock(mutex_);
    return note_;
}

std::string ProgramWarmUp::renderer() {
    std::lock_guard<std::mutex> lock(mutex_);
    return renderer_;
}

void ProgramWarmUp::Wait(double maxMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    doneSignal_.wait_for(lock, std::chrono::duration<double, std::milli>(maxMs), [this] { return done_; });
}

void ProgramWarmUp::Run() {
#ifndef __EMSCRIPTEN__
    auto t0 = std::chrono::steady_clock::now();
    // Below the window's thread and the driver's rasterisers: it takes the core they leave idle
    // while the level loads, and gives way once frames are drawn.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    // However it ends, a waiter is let go.
    struct Finish {
        ProgramWarmUp* w;
        ~Finish() {
            w->finished_ = true;
            w->MarkDone();
        }
    } finish{this};
    OwnContext own;
    if (!own.Make()) {
        SetNote("Shader warm-up: no context without a window; the first frames compile their programs");
        return;
    }
    const char* named = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = named ? named : "";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        renderer_ = name;
    }
    if (name.empty() || (!plan_.renderer.empty() && plan_.renderer != name)) {
        SetNote("Shader warm-up: the windowless context draws with " + (name.empty() ? std::string("?") : name) +
                ", not the window's " + plan_.renderer + "; skipped");
        return;
    }
    const bool vertexLit = plan_.vertexLighting < 0 ? SoftwareRenderer(name) : plan_.vertexLighting > 0;

    // The images the passes draw into: the world's (colour texture, 24-bit depth) and the
    // shadow map's (16-bit depth that the lit programs compare against).
    GLuint fbos[2] = {}, colour = 0, depth = 0, shadow = 0;
    glGenFramebuffers(2, fbos);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    MakeColourImage(8, 8);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, 8, 8);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    EnsureDepthMap(fbos[1], shadow, 8, 8, GL_DEPTH_COMPONENT16);

    // One triangle of the meshes' layout, drawn instanced as the batches are.
    GLuint arrays[2] = {}, buffers[3] = {};
    glGenVertexArrays(2, arrays);
    glGenBuffers(3, buffers);
    const MeshVertex tri[6] = {{{-1, -1, 0.5f}, {0, 0, -1}, {0, 0}, {255, 255, 255, 255}},
                               {{1, -1, 0.5f}, {0, 0, -1}, {1, 0}, {255, 255, 255, 255}},
                               {{0, 1, 0.5f}, {0, 0, -1}, {0.5f, 1}, {255, 255, 255, 255}},
                               {{-1, -1, 0.5f}, {0, 0, -1}, {0, 0}, {255, 255, 255, 255}},
                               {{1, -1, 0.5f}, {0, 0, -1}, {1, 0}, {255, 255, 255, 255}},
                               {{0, 1, 0.5f}, {0, 0, -1}, {0.5f, 1}, {255, 255, 255, 255}}};
    const uint32_t indices[6] = {0, 1, 2, 3, 4, 5};
    float instances[64][16] = {};
    for (auto& m : instances)
        for (int i = 0; i < 4; ++i) m[i * 5] = 1;
    glBindVertexArray(arrays[0]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    SetMeshVertexLayout();
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, sizeof instances, instances, GL_STATIC_DRAW);
    // The world's white (4 texels, for untextured draws) and images of the size materials have.
    GLuint white = ColourTexture(4, true, true), mipmapped = ColourTexture(64, true, true),
           clamped = ColourTexture(64, true, false);

    auto drawMesh = [&] {
        glBindVertexArray(arrays[0]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
        // Batches start anywhere in the instance buffer (the first one at its start) and draw a
        // piece of a mesh from anywhere in its indices.
        const struct {
            int first, count;
            size_t indexOffset;
        } draws[] = {{0, 3, 0}, {1, 16, 3 * sizeof(uint32_t)}, {35, 16, 0}};
        for (const auto& d : draws) {
            for (GLuint i = 0; i < 4; ++i)
                glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 64,
                                      reinterpret_cast<void*>(static_cast<size_t>(d.first * 64 + i * 16)));
            glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, reinterpret_cast<void*>(d.indexOffset), d.count);
        }
    };
    std::vector<GLuint> programs;
    auto use = [&](const ShaderStages& s) {
        GLuint p = Link(s);
        if (p) programs.push_back(p);
        return p != 0;
    };
    const ShaderDialect dialect = BuildDialect();
    const ShaderKind lit = vertexLit ? ShaderKind::VertexLit : ShaderKind::Lit;
    const int firstShadows = plan_.shadows ? 1 : 0;

    // The opaque draws of one lit program, untextured ones with the world's white.
    auto worldDraws = [&](ShaderKind kind, int shadows, bool textured) {
        if (stop_ || !use(ComposeShader(kind, dialect, shadows, textured))) return;
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
        glViewport(0, 0, 8, 8);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        for (GLuint tex : textured ? std::vector<GLuint>{mipmapped, clamped} : std::vector<GLuint>{white}) {
            glBindTexture(GL_TEXTURE_2D, tex);
            drawMesh();
        }
    };

    // What a level's first frame draws, in its order: the shadow map, the lit meshes, the sky.
    glFrontFace(GL_CW);
    if (plan_.shadows && use(ComposeShader(ShaderKind::Depth, dialect))) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
        glViewport(0, 0, 8, 8);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        drawMesh();
    }
    glEnable(GL_CULL_FACE);
    worldDraws(lit, firstShadows, false);
    worldDraws(lit, firstShadows, true);
    if (!stop_ && use(ComposeShader(ShaderKind::Sky, dialect))) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(arrays[1]);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }
    glFinish();
    if (!stop_) readyMs_ = MsSince(t0);

    for (GLuint p : programs) glDeleteProgram(p);
    GLuint textures[] = {colour, shadow, white, mipmapped, clamped};
    glDeleteTextures(5, textures);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(2, fbos);
    glDeleteVertexArrays(2, arrays);
    glDeleteBuffers(3, buffers);
#endif
}
