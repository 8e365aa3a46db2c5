#pragma once
#include <chrono>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/render/Bounds.h"

class Renderer;
class Mesh;
class Material;
class GpuResources;
struct RenderStats;

/// A renderer's draw for this frame: its matrix and box are computed once and shared by the
/// shadow maps and every camera.
struct RenderItem {
    Renderer* renderer;
    Matrix4x4 model;
    Bounds bounds;
    int layer;
    /// Its box can take a shadow from the map this frame (set by the shadow maps).
    bool inShadowMap = true;
    /// Its box is within a lit point light's reach, for the camera being drawn (set by the world
    /// pass when it lights at the vertices: such draws add the point lights at the pixels).
    bool nearPointLight = false;
};

/// Whether a lit draw reads the shadow map: the SHADOWS its shaders are compiled with.
enum ShadowVariant : int { NoShadow = 0, Shadowed = 1, ShadowVariants = 2 };

/// How big things look in a pass, for the coarse meshes and the culling of specks.
struct PassScale {
    /// Pixels per metre at one metre's distance (perspective), or at any distance.
    float pixelsPerMetre = 0;
    bool perspective = true;
    Vector3 eye{0};
    float PixelsAcross(const Bounds& b) const {
        float across = 2 * Vec3::Magnitude(b.extents) * pixelsPerMetre;
        if (!perspective) return across;
        return across / std::max(1e-3f, Vec3::Distance(eye, b.center) - Vec3::Magnitude(b.extents));
    }
};

// A mesh that covers fewer pixels than this across is drawn with its coarse version, whose
// outline then strays from the full one's by less than a pixel; and with the coarse version's own
// coarse version below the second figure (half the segments again: a ball of 12 pixels in six).
constexpr float kCoarseBelowPixels = 48;
constexpr float kCoarserBelowPixels = 12;
// Things smaller than this across in the world's image are not drawn at all.
constexpr float kSpeckPixels = 0.75f;

/// Whether a draw goes after the other opaque ones: a floor that is big for its distance from
/// `eye` (the ground of a city chunk, a field). Everything else stands on it and hides parts of
/// it, while it hides little, so drawn last it shades only the pixels left uncovered. A big box
/// that is not flat (a block of buildings around the eye) goes by its distance instead: drawn
/// late it would be shaded under what it hides.
bool DrawnLast(const Bounds& b, const Vector3& eye);

/// Instances of one mesh, sub-mesh and material, drawn in one call.
struct RenderBatch {
    Mesh* mesh;
    Material* material;
    int subMesh;
    size_t firstInstance;
    size_t count;
    float nearest;
    bool large;
    int shadows;
    /// Its instances are within a lit point light's reach (RenderItem::nearPointLight).
    bool points;
};

inline double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

/// Adds the wall time of a scope to a total: the renderer's own share of the frame.
class OwnTime {
public:
    explicit OwnTime(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~OwnTime() { total_ += Ms(start_, std::chrono::steady_clock::now()); }

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

/// Groups draws into instanced batches and draws them; shared by the shadow maps and the world
/// pass. Needs the GL context current.
class WorldBatches {
public:
    WorldBatches();
    ~WorldBatches();
    WorldBatches(const WorldBatches&) = delete;

    /// Groups the visible opaque draws by mesh, sub-mesh and material so that each group is one
    /// instanced call; their matrices go into one buffer upload. Software rasterisers skip hidden
    /// pixels only when nearer ones are already drawn: instances go near to far, and batches by
    /// their nearest instance, with the ground last (DrawnLast). A mesh that
    /// looks small in the pass is drawn with its coarse version, and specks not at all. Without
    /// `depthOnly`, `frameShadows` (a ShadowVariant) says whether receivers may read the map.
    void Build(const std::vector<const RenderItem*>& visible, bool depthOnly, const PassScale& scale, int frameShadows,
               RenderStats& stats);
    void Draw(const RenderBatch& b, GpuResources& gpu, RenderStats& stats);
    const std::vector<RenderBatch>& batches() const { return batches_; }

private:
    unsigned instanceBuffer_ = 0;
    std::vector<Matrix4x4> instances_;
    std::vector<RenderBatch> batches_;
};

enum class BlendMode;
/// Sets GL's blending for a material's mode (Opaque: none). Destination alpha is kept: nothing
/// reads it.
void ApplyBlend(BlendMode mode);

class RenderSettings;
/// The shaders' uFogMode for the settings: 0 without fog, else the fog mode plus one.
int FogModeOf(const RenderSettings& s);
