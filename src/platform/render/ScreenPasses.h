#pragma once
#include <vector>

#include "platform/render/DrawList2D.h"
#include "platform/render/ShaderProgram.h"

class GpuResources;
struct RenderStats;

/// The passes in window pixels, after the world: the world's image scaled up to the window, and
/// the UI's draw list over it. Needs the GL context current.
class ScreenPasses {
public:
    ScreenPasses();
    ~ScreenPasses();
    ScreenPasses(const ScreenPasses&) = delete;

    /// Builds the UI's program now: a driver that cannot build it cannot show the game.
    bool BuildUi() { return ui_.Build(); }
    /// Draws the texture `tex` over the whole bound target of w x h pixels, filtered: a program of
    /// our own rather than a framebuffer blit, for which a software driver builds shaders of its
    /// own in the level's first frame.
    /// With `smooth`, jagged edges of the world are smoothed in the same pass.
    void ScaleUp(unsigned tex, int w, int h, bool smooth, RenderStats& stats);
    /// Draws DrawList2D::Main() over the bound target of w x h pixels.
    void DrawUi(int w, int h, GpuResources& gpu, RenderStats& stats);

private:
    ShaderProgram ui_, scaleUp_, scaleUpSmoothed_;
    unsigned uiArray_ = 0, uiBuffer_ = 0, emptyArray_ = 0;
    std::vector<DrawVertex2D> uiVertices_;
};
