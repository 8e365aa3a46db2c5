#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/EffectGeometry.h"
#include "platform/render/ShaderProgram.h"

class Camera;
class Frustum;
class GpuResources;
class Material;
class RenderSettings;
class Texture;
struct RenderStats;

/// Particles and trails, after the world's meshes: their camera-facing geometry from
/// EffectGeometry, one draw per system or trail, depth-tested but not written. Needs the GL
/// context current.
class EffectPass {
public:
    EffectPass();
    ~EffectPass();
    EffectPass(const EffectPass&) = delete;

    void Draw(Camera& cam, const Matrix4x4& viewProj, const Frustum& frustum, const RenderSettings& rs,
              GpuResources& gpu, RenderStats& stats);

private:
    // Draws what is in sprites_ with a material's colour and texture, and empties it.
    void DrawSprites(Material* m, const Vector3& camPos, const Matrix4x4& viewProj, const RenderSettings& rs,
                     GpuResources& gpu, RenderStats& stats);
    // How far out from a sprite's centre its texture shows (EffectGeometry::SeenReach), kept
    // for each texture until its pixels change.
    float ReachOf(const std::shared_ptr<Texture>& t);
    struct Reach {
        std::weak_ptr<Texture> texture;
        uint32_t version = 0;
        float reach = 1;
    };
    std::unordered_map<const Texture*, Reach> reach_;
    ShaderProgram sprite_;
    unsigned array_ = 0, buffer_ = 0;
    std::vector<SpriteVertex> sprites_;
};
