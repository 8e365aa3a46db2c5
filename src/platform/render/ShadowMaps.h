#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/ShaderProgram.h"
#include "platform/render/WorldBatches.h"

class Light;
class Camera;

/// Makes (or remakes at another size) a shadow map: a depth texture of `format` that lit programs
/// compare against, and its framebuffer without colour. Every shadow map is made here, so that
/// they all sample alike (one program variant in a software driver) and the warm-up can match them.
void EnsureDepthMap(unsigned& fbo, unsigned& tex, int w, int h, int format);

/// The sun's shadows, all in one light frame and depth range. Still casters
/// (Renderer::isStatic) go into one map over all of them, drawn again only when one of them or
/// the sun changes. The moving casters near the point the camera looks at are drawn each frame
/// into it, over squares of it kept aside and put back the next frame; every receiver reads
/// that one map: one lookup a pixel, and moving things' shadows as sharp as the city's. While nothing is still, every
/// caster near that point goes into a map of its own around it. Needs the GL context current.
class ShadowMaps {
public:
    ShadowMaps();
    ~ShadowMaps();
    ShadowMaps(const ShadowMaps&) = delete;

    /// Draws this frame's map and marks each item whose box can take a shadow from it.
    /// `size`: the side of the map while nothing is still; `distance`: how far in front of the
    /// camera moving things cast; `stillSize`: the longest side of the still casters' map.
    void Update(std::vector<RenderItem>& items, Light* sun, Camera* cam, int size, float distance, int stillSize,
                WorldBatches& batches, GpuResources& gpu, RenderStats& stats);
    /// No map this frame (shadows off).
    void Skip() { ready_ = false; }

    /// Whether a map was drawn this frame, the depth texture receivers read, its light frame,
    /// and how far along its normal a receiver looks it up (half a texel: no acne on slopes).
    bool ready() const { return ready_; }
    unsigned receiverTexture() const { return receiverTex_; }
    const Matrix4x4& receiverViewProj() const { return receiverViewProj_; }
    float normalBias() const { return normalBias_; }

private:
    void MovingMap(std::vector<RenderItem>& items, const std::vector<const RenderItem*>& moving,
                   const Matrix4x4& toLight, const Vector3& centre, const Vector3& dir, float radius, int size);
    void LiveMap(std::vector<RenderItem>& items, const std::vector<const RenderItem*>& still,
                 const std::vector<const RenderItem*>& moving, const Matrix4x4& toLight, Vector3 lo, Vector3 hi,
                 uint64_t key, const Vector3& centre, float radius, int stillSize);
    void DrawCasters(const std::vector<const RenderItem*>& casters, const Matrix4x4& viewProj, const Vector3& eye,
                     float texel);
    void EnsureMap(int size);
    void KeepTiles(int tilesX, int w, int h);

    ShaderProgram depth_;
    // Set for the length of Update.
    WorldBatches* batches_ = nullptr;
    GpuResources* gpu_ = nullptr;
    RenderStats* stats_ = nullptr;

    // The map of every caster around the camera, while nothing is still.
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    // The map the receivers read: the still casters, drawn only when they or the sun change,
    // with the moving casters near the camera drawn in each frame. The squares they cover
    // (dirtyTiles_) are first copied into the kept map, packed in rows of squares (kept_ says
    // where each run of them went), and put back from there the next frame.
    struct KeptRun {
        int x, y, w, h, keptX, keptY;
    };
    unsigned liveFbo_ = 0, liveTex_ = 0, keptFbo_ = 0, keptTex_ = 0;
    int keptRows_ = 0;
    std::vector<KeptRun> kept_;
    int stillW_ = 0, stillH_ = 0;
    uint64_t stillKey_ = 0;
    Matrix4x4 stillViewProj_{1.0f};
    std::vector<int> dirtyTiles_;
    std::vector<uint8_t> tileMarks_;

    unsigned receiverTex_ = 0;
    Matrix4x4 receiverViewProj_{1.0f};
    float normalBias_ = 0;
    bool ready_ = false;
};
