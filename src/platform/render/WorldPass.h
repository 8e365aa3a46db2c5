#pragma once
#include <vector>

#include "platform/render/EffectPass.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/WorldBatches.h"

class Camera;
class Light;
class Material;
class RenderSettings;
class ShadowMaps;

/// The world as a camera sees it: gathers every renderer's draw once a frame, then for each
/// camera culls them to its view, batches the opaque ones (lit, fogged, shadowed), shades the
/// sky where nothing was drawn, draws the transparent ones back to front and the effects over
/// them. Needs the GL context current.
class WorldPass {
public:
    WorldPass(GpuResources& gpu, WorldBatches& batches, const ShadowMaps& shadows);
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;

    /// Every renderer with a mesh, with its matrix and box for the frame.
    void Gather(RenderStats& stats);
    std::vector<RenderItem>& items() { return items_; }
    /// Draws `cam` into the bound target of w x h pixels; `mainView` for the window's camera
    /// (whose figures go into the stats), else a camera drawing into a texture.
    void Render(Camera& cam, int w, int h, Light* sun, const RenderSettings& rs, bool mainView, RenderStats& stats);
    /// Light worked out at the vertices (software rasterisers); the point lights' at the pixels
    /// of the draws they reach.
    bool vertexLighting = false;

private:
    void StartPass(Camera& cam, const Matrix4x4& viewProj, Light* sun, const RenderSettings& rs);
    void UseLit(int shadows, bool points, bool textured);
    void SetMaterial(Material* m, int shadows, bool points);
    /// Whether a box is within reach of one of the pass's point lights.
    bool NearPointLight(const Bounds& b) const;
    void DrawSky(const Matrix4x4& viewProj, const RenderSettings& rs);

    GpuResources& gpu_;
    WorldBatches& batches_;
    const ShadowMaps& shadows_;
    EffectPass effects_;
    RenderStats* stats_ = nullptr;
    std::vector<RenderItem> items_;

    // The lit programs with and without the shadow map: per-pixel, and lit at the vertices for
    // software rasterisers (with the point lights at the pixels for the draws they reach), these
    // with and without the material's texture (index 1: with), which is a read a pixel spared.
    ShaderProgram litPixel_[ShadowVariants], litVertex_[2][ShadowVariants], litVertexPoints_[2][ShadowVariants];
    ShaderProgram sky_;
    unsigned skyArray_ = 0;
    // The lit program in use (null after another program was).
    ShaderProgram* lit_ = nullptr;
    // Whether this pass's draws may read a shadow map (a ShadowVariant).
    int frameShadows_ = 0;
    // What every lit program of a pass gets, set once per pass and handed to each program the
    // pass uses (UseLit).
    struct PassUniforms {
        Matrix4x4 viewProj{1.0f};
        Vector3 camPos{0}, lightDir{0, -1, 0}, lightColor{0}, ambient{0}, fogColor{0};
        Vector4 fogParams{0};
        int fogMode = 0;
        float shadowStrength = 0;
        int pointCount = 0;
        Vector4 pointPos[4];
        Vector3 pointColor[4];
    } passUniforms_;
    unsigned pass_ = 0;
};
