#include "platform/render/GL.h"

#include "platform/render/RenderModule.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScreenPasses.h"
#include "platform/render/ShadowMaps.h"
#include "platform/render/Texture.h"
#include "platform/render/WorldBatches.h"
#include "platform/render/WorldPass.h"

// The frame in order: the GPU copies owners let go of freed, every renderer gathered, the
// shadow maps (ShadowMaps), cameras into textures and the window's camera (WorldPass, with
// EffectPass), the world's image scaled up and the UI over it (ScreenPasses). This file holds
// the order and the images the passes draw into.
namespace {
// The module that the destroy callbacks reach: they are plain function pointers and cannot carry
// an object of their own. The latest one constructed takes the place, and with null the callbacks
// do nothing.
RenderModule* current = nullptr;

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
}

struct RenderModule::Impl {
    GpuResources gpu;
    WorldBatches batches;
    ShadowMaps shadows;
    WorldPass world{gpu, batches, shadows};
    ScreenPasses screen;

    // The world's image when it is not drawn straight into the target (scaled, multisampled, or a
    // window without a depth buffer).
    GLuint worldFbo = 0, worldColor = 0, worldDepth = 0, worldTex = 0;
    GLuint resolveFbo = 0, resolveTex = 0;
    // Screenshots only: the window's image is not readable after presenting.
    // Laid out as the window is, so that a screenshot shows what the window does.
    GLuint frameFbo = 0, frameTex = 0, frameDepth = 0;
    int frameW = 0, frameH = 0, worldW = 0, worldH = 0, worldSamples = -1;
    // The filter the world's image is read with: nearest while it is copied at its own size.
    GLint worldFilter = 0;

    ~Impl() {
        GLuint texs[] = {resolveTex, frameTex, worldTex};
        glDeleteTextures(3, texs);
        GLuint fbos[] = {worldFbo, resolveFbo, frameFbo};
        glDeleteFramebuffers(3, fbos);
        GLuint rbs[] = {worldColor, worldDepth, frameDepth};
        glDeleteRenderbuffers(3, rbs);
    }

    void EnsureFrameTarget(int w, int h, bool depth) {
        if (w == frameW && h == frameH && frameFbo && (frameDepth != 0) == depth) return;
        if (!frameFbo) glGenFramebuffers(1, &frameFbo);
        if (!frameTex) glGenTextures(1, &frameTex);
        glBindTexture(GL_TEXTURE_2D, frameTex);
        MakeColourImage(w, h);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTex, 0);
        // A depth buffer where the window has one (the world drawn straight in).
        if (depth) {
            if (!frameDepth) glGenRenderbuffers(1, &frameDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth ? frameDepth : 0);
        frameW = w;
        frameH = h;
    }

    void EnsureWorldTarget(int ww, int wh, int samples) {
        if (ww == worldW && wh == worldH && samples == worldSamples && worldFbo) return;
        if (!worldFbo) glGenFramebuffers(1, &worldFbo);
        if (!worldColor) glGenRenderbuffers(1, &worldColor);
        if (!worldDepth) glGenRenderbuffers(1, &worldDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, worldDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, ww, wh);
        glBindFramebuffer(GL_FRAMEBUFFER, worldFbo);
        if (samples > 0) {
            glBindRenderbuffer(GL_RENDERBUFFER, worldColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, ww, wh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, worldColor);
        } else {
            // Drawn into a texture that the scale-up reads.
            if (!worldTex) glGenTextures(1, &worldTex);
            glBindTexture(GL_TEXTURE_2D, worldTex);
            MakeColourImage(ww, wh);
            worldFilter = 0;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldTex, 0);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, worldDepth);
        if (samples > 0) {
            if (!resolveFbo) glGenFramebuffers(1, &resolveFbo);
            if (!resolveTex) glGenTextures(1, &resolveTex);
            glBindTexture(GL_TEXTURE_2D, resolveTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ww, wh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
        }
        worldW = ww;
        worldH = wh;
        worldSamples = samples;
    }

    // The world's image read nearest while it goes into the window texel for pixel (a plain copy,
    // which a software rasteriser does fastest), filtered when it is scaled up.
    void SetWorldFilter(bool sameSize) {
        GLint filter = sameSize ? GL_NEAREST : GL_LINEAR;
        if (filter == worldFilter) return;
        glBindTexture(GL_TEXTURE_2D, worldTex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        worldFilter = filter;
    }
};

RenderModule* RenderModule::Current() { return current; }

RenderModule::RenderModule(Window& window, std::unique_ptr<ProgramWarmUp> warmUp)
    : impl_(std::make_unique<Impl>()), window_(window), warmUp_(std::move(warmUp)) {
    msaaSamples = window.options().msaaSamples;
    // Every frame draws the UI: a driver that cannot build that program cannot show the game.
    ok_ = impl_->screen.BuildUi();
    current = this;
    // Our meshes face out when their triangles turn clockwise in our left-handed world; the
    // z mirror into OpenGL's space (Camera's projections) turns that into clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    std::string name = GlRendererName();
    softwareGl_ = SoftwareRenderer(name);
}

RenderModule::~RenderModule() {
    warmUp_.reset();
    impl_.reset();
    if (current == this) current = nullptr;
}

void RenderModule::Render() {
    if (!ok_) return;
    auto t0 = std::chrono::steady_clock::now();
    double cpu0 = ThreadCpuMs();
    stats_ = {};
    DrawFrame(0);
    drawn_ = true;
    if (finishBeforePresent || timePhases) glFinish();
    auto p0 = std::chrono::steady_clock::now();
    window_.Present();
    if (timePhases) stats_.presentMs = Ms(p0, std::chrono::steady_clock::now());
    // The driver blocks inside some calls (blits, reads, present) until its rasteriser threads
    // are done: wall time this thread did not spend on the CPU is waiting.
    stats_.cpuMs = ThreadCpuMs() - cpu0;
    stats_.frameMs = Ms(t0, std::chrono::steady_clock::now());
    stats_.waitMs = std::max(0.0, stats_.frameMs - stats_.cpuMs);
}

void RenderModule::DrawFrame(unsigned framebuffer) {
    Impl& d = *impl_;
    d.gpu.FreeReleased();
    int w = std::max(1, window_.drawableWidth()), h = std::max(1, window_.drawableHeight());
    float scale = Mathf::Clamp(renderScale, 0.25f, 1.0f);
    int ww = std::max(1, static_cast<int>(std::lround(w * scale))),
        wh = std::max(1, static_cast<int>(std::lround(h * scale)));
    stats_.worldWidth = ww;
    stats_.worldHeight = wh;
    int samples = msaaSamples < 0 ? (softwareGl_ ? 0 : 4) : (msaaSamples > 1 ? msaaSamples : 0);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    bool sameSize = ww == w && wh == h;
    // A world image of the window's size without multisampling is drawn straight into a window
    // with a depth buffer: software rasterisers pay for every full-screen copy.
    bool direct = sameSize && samples == 0 && window_.options().depthBuffer;
    if (!direct) d.EnsureWorldTarget(ww, wh, samples);

    // Pass times for benchmarks (timePhases): the driver finishes each pass before the next.
    if (timePhases) glFinish();
    auto mark = std::chrono::steady_clock::now();
    auto phase = [&](double& into) {
        if (!timePhases) return;
        glFinish();
        auto now = std::chrono::steady_clock::now();
        into = Ms(mark, now);
        mark = now;
    };
    d.world.Gather(stats_);
    d.world.vertexLighting = vertexLighting < 0 ? softwareGl_ : vertexLighting > 0;
    if (warmUp_ && !warmUpLogged_ && !d.world.items().empty()) {
        // The first frame with a world does not wait for the warm-up: what it has not reached
        // yet is compiled here, as without it. The log says which way it went.
        warmUpLogged_ = true;
        std::string note = warmUp_->note(), drewWith = warmUp_->renderer();
        double readyMs = warmUp_->readyMs();
        if (note.empty() && !drewWith.empty() && drewWith != GlRendererName())
            note = "Shader warm-up: drew with " + drewWith + ", not the window's " + GlRendererName() + ": no help";
        Debug::LogQuietly(!note.empty() ? note
                          : readyMs > 0 ? "Shader warm-up: through after " + std::to_string(std::lround(readyMs)) +
                                              " ms, before the first frame with a world"
                                        : std::string("Shader warm-up: still going at the first frame with a world"));
    }
    Light* sun = Light::Sun();
    const RenderSettings& rs = RenderSettings::Current();
    Camera* worldCam = Camera::WorldCamera();
    Camera* shadowCam = worldCam ? worldCam : (Camera::All().empty() ? nullptr : Camera::All().front());
    if (shadowsEnabled) {
        d.shadows.Update(d.world.items(), sun, shadowCam, std::clamp(shadowResolution, 256, 8192), shadowDistance,
                         std::clamp(stillShadowResolution, 256, 8192), d.batches, d.gpu, stats_);
    } else {
        d.shadows.Skip();
    }
    phase(stats_.shadowMs);

    std::vector<Camera*> targets;
    for (Camera* c : Camera::All())
        if (c->targetTexture) targets.push_back(c);
    std::stable_sort(targets.begin(), targets.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : targets) {
        RenderTexture& rt = *c->targetTexture;
        glBindFramebuffer(GL_FRAMEBUFFER, d.gpu.TargetFor(rt));
        d.world.Render(*c, rt.width(), rt.height(), sun, rs, false, stats_);
    }

    if (worldCam && direct) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        d.world.Render(*worldCam, w, h, sun, rs, true, stats_);
        phase(stats_.worldMs);
    } else if (worldCam) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.worldFbo);
        d.world.Render(*worldCam, ww, wh, sun, rs, true, stats_);
        phase(stats_.worldMs);
        if (samples > 0) {
            // A multisampled image resolves only at its own size: resolve, then scale up.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, d.worldFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
            glBlitFramebuffer(0, 0, ww, wh, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (samples == 0) d.SetWorldFilter(sameSize);
        // A multisampled image has smooth edges already; one of the window's size has no steps
        // of its own scaling to smooth.
        d.screen.ScaleUp(samples > 0 ? d.resolveTex : d.worldTex, w, h, antialias && samples == 0 && !sameSize, stats_);
        phase(stats_.scaleUpMs);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The UI goes straight over the world in the target.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    mark = std::chrono::steady_clock::now();
    if (uiShown) d.screen.DrawUi(w, h, d.gpu, stats_);
    phase(stats_.uiMs);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
}

std::vector<uint8_t> RenderModule::ReadPixels(int& width, int& height) {
    Impl& d = *impl_;
    width = std::max(1, window_.drawableWidth());
    height = std::max(1, window_.drawableHeight());
    if (!ok_ || !drawn_) return {};
    // The window's own image is not readable once presented: the last frame is drawn again
    // into an image of the window's size.
    d.EnsureFrameTarget(width, height, window_.options().depthBuffer);
    RenderStats kept = stats_;
    DrawFrame(d.frameFbo);
    stats_ = kept;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL's rows start at the bottom; images start at the top.
    std::vector<uint8_t> out(rows.size());
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(&out[y * stride], &rows[(height - 1 - y) * stride], stride);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

// Returns false, with a line in the log, both when there is no frame to read and when the file
// cannot be written.
bool RenderModule::Screenshot(const std::string& pngPath) {
    int w = 0, h = 0;
    std::vector<uint8_t> px = ReadPixels(w, h);
    if (px.empty()) {
        Debug::Log("Screenshot: nothing has been drawn yet");
        return false;
    }
    if (!Texture::WritePNG(pngPath, w, h, px.data())) {
        Debug::Log("Screenshot: " + pngPath + " cannot be written");
        return false;
    }
    return true;
}
