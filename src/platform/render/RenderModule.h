#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/ProgramWarmUp.h"
#include "platform/render/Window.h"

/// What the last frame cost and drew.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    /// Renderers drawn by the window's camera, and those its frustum left out.
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int particles = 0;
    /// Size in pixels of the world's image (the window's drawable size times the render scale).
    int worldWidth = 0;
    int worldHeight = 0;
    /// Times the shadow map of static renderers was drawn (when they or the sun changed).
    int stillShadowRedraws = 0;
    /// Milliseconds of this thread's CPU time in Render (culling, batching, issuing GL calls).
    double cpuMs = 0;
    /// Milliseconds of Render spent waiting for the driver (rasterising, resolving, presenting).
    double waitMs = 0;
    /// Milliseconds of Render in the renderer's own code (gathering, culling, sorting, batching),
    /// part of cpuMs: the rest of cpuMs is the driver's work on this thread.
    double engineMs = 0;
    /// Wall-clock milliseconds of the whole Render call.
    double frameMs = 0;
    /// With RenderModule::timePhases: wall-clock milliseconds of each pass, the driver finishing
    /// each before the next starts (shadow maps, the world with cameras into textures, the scale-up
    /// to the window, the UI, presenting).
    double shadowMs = 0, worldMs = 0, scaleUpMs = 0, uiMs = 0, presentMs = 0;
};

/// Draws the world and the UI into the window in the Draw phase, after the UI's draw list: shadow map of the sun,
/// cameras with target textures, the window's camera (sky, lit and fogged opaque meshes in
/// instanced batches, transparent meshes back to front, particles and trails), then
/// DrawList2D::Main() in window pixels over everything, then presents.
class RenderModule : public EngineModule {
public:
    /// Needs the window's context current (as Window::Create leaves it). A warm-up started before
    /// the window (see ProgramWarmUp) is kept until the renderer goes.
    explicit RenderModule(Window& window, std::unique_ptr<ProgramWarmUp> warmUp = nullptr);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;

    /// False when the shaders did not build (the log says why); Render then does nothing.
    bool ok() const { return ok_; }
    void Render();
    /// After the UI has filled its draw list.
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Draw, 10, "renderer", [this] { Render(); }}};
    }

    /// Writes the last frame (world and UI, window size) as a PNG. False if it cannot be written.
    bool Screenshot(const std::string& pngPath);
    /// The last frame as RGBA8, top row first, drawn again for the purpose (empty before the first).
    std::vector<uint8_t> ReadPixels(int& width, int& height);

    /// The world is drawn at this share of the window's size (0.25..1) and scaled up; the UI
    /// stays sharp. Lower it to hold the frame rate on software OpenGL.
    float renderScale = 1.0f;
    /// Samples per pixel of the world's image (0 or 1: none; -1: 4 on a GPU, none on a software
    /// rasteriser, where multisampling nearly doubles the frame time). Starts as the window's option.
    int msaaSamples = -1;
    /// Light worked out at the vertices instead of the pixels while no point light shines (1), per
    /// pixel (0), or -1: at the vertices on a software rasteriser, where it saves most of the frame.
    int vertexLighting = -1;
    bool shadowsEnabled = true;
    /// False: the world alone, without the UI over it (a replay watched without its HUD).
    bool uiShown = true;
    /// Smooth the world's jagged edges while it is scaled up to the window (render scale below 1,
    /// without multisampling): part of that pass, so it adds none. At full scale the world's image is
    /// copied texel for pixel or drawn straight into the window, and stays as it is.
    bool antialias = false;
    /// Side in texels of the shadow map while nothing is static: every caster around the camera.
    int shadowResolution = 1024;
    /// Metres in front of the camera where moving things cast shadows.
    float shadowDistance = 80.0f;
    /// Longest side in texels of the shadow map of static renderers, which covers all of them; the
    /// moving things near the camera are drawn each frame into a copy of it.
    int stillShadowResolution = 4096;
    /// Wait for the driver before presenting, so that waitMs holds all of the GPU's work
    /// (benchmarks); otherwise the driver overlaps it with the next frame.
    bool finishBeforePresent = false;
    /// Wait for the driver after every pass and fill RenderStats' pass times (benchmarks: the
    /// waits cost the overlap of passes, so the frame itself gets slower).
    bool timePhases = false;

    const RenderStats& stats() const { return stats_; }
    /// The module drawing now, or null.
    static RenderModule* Current();

private:
    /// Draws the world and the UI into a framebuffer (0: the window's).
    void DrawFrame(unsigned framebuffer);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Window& window_;
    RenderStats stats_;
    bool ok_ = false;
    bool softwareGl_ = false;
    std::unique_ptr<ProgramWarmUp> warmUp_;
    bool warmUpLogged_ = false;
    bool drawn_ = false;
};
