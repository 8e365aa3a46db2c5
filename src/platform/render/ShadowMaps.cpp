#include "platform/render/GL.h"

#include "platform/render/ShadowMaps.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"

void EnsureDepthMap(unsigned& fbo, unsigned& tex, int w, int h, GLint format) {
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // OpenGL ES takes a sized depth format only with the integer type of its size.
    GLenum type = format == GL_DEPTH_COMPONENT16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_DEPTH_COMPONENT, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

namespace {
// Widens a box in the light's frame (or a shadow map's, which is orthographic) to hold a world box.
void LightBox(const Bounds& b, const Matrix4x4& toLight, Vector3& lo, Vector3& hi) {
    Vector3 c = b.center, e = b.extents;
    for (int k = 0; k < 8; ++k) {
        Vector3 corner(c.x + (k & 1 ? e.x : -e.x), c.y + (k & 2 ? e.y : -e.y), c.z + (k & 4 ? e.z : -e.z));
        Vector3 l = Vector3(toLight * Vector4(corner, 1));
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
}

// What the still map was drawn from, hashed (FNV-1a).
void MixKey(uint64_t& key, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) key = (key ^ b[i]) * 0x100000001B3ull;
}

// Room above the still casters for things flying over them, and below for the ground.
constexpr float kReachAbove = 300.0f, kReachBelow = 50.0f;
// The map is put back in squares of this many texels where moving casters were drawn.
constexpr int kShadowTile = 32;
// Width in texels of the map that keeps those squares while the casters are drawn over them.
constexpr int kKeptWidth = 2048;

// Copies a rectangle between the bound read and draw depth maps. Same format: a software
// driver copies the memory.
void CopyDepth(int sx, int sy, int w, int h, int dx, int dy) {
    glBlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

}

ShadowMaps::ShadowMaps() { depth_.Define("depth", ShaderKind::Depth); }

ShadowMaps::~ShadowMaps() {
    unsigned texs[] = {shadowTex_, keptTex_, liveTex_};
    glDeleteTextures(3, texs);
    unsigned fbos[] = {shadowFbo_, keptFbo_, liveFbo_};
    glDeleteFramebuffers(3, fbos);
}

void ShadowMaps::EnsureMap(int size) {
    if (shadowSize_ == size && shadowFbo_) return;
    EnsureDepthMap(shadowFbo_, shadowTex_, size, size, GL_DEPTH_COMPONENT16);
    shadowSize_ = size;
}

// Draws casters into the bound depth map.
void ShadowMaps::DrawCasters(const std::vector<const RenderItem*>& casters, const Matrix4x4& viewProj,
                             const Vector3& eye, float texel) {
    if (casters.empty()) return;
    batches_->Build(casters, true, {1.0f / texel, false, eye}, NoShadow, *stats_);
    depth_.Use();
    glUniformMatrix4fv(depth_[Uniform::ViewProj], 1, GL_FALSE, glm::value_ptr(viewProj));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);
    for (const RenderBatch& b : batches_->batches()) batches_->Draw(b, *gpu_, *stats_);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void ShadowMaps::Update(std::vector<RenderItem>& items, Light* sun, Camera* cam, int size, float distance,
                        int stillSize, WorldBatches& batches, GpuResources& gpu, RenderStats& stats) {
    batches_ = &batches;
    gpu_ = &gpu;
    stats_ = &stats;
    ready_ = false;
    receiverTex_ = 0;
    if (!sun || sun->shadows == LightShadows::None || !cam) return;
    Transform* ct = cam->transform();
    float radius = std::min(distance, cam->farClipPlane) * 0.5f;
    Vector3 centre = ct->position() + ct->forward() * radius;
    Vector3 dir = sun->direction();
    Quaternion rot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward : Vec3::up);
    Matrix4x4 toLight = glm::mat4_cast(glm::inverse(rot));

    std::vector<const RenderItem*> still, moving;
    Vector3 lo(INFINITY), hi(-INFINITY);
    uint64_t key = 0xCBF29CE484222325ull;
    {
        OwnTime own(stats_->engineMs);
        for (const RenderItem& it : items) {
            if (!it.renderer->castShadows) continue;
            const auto& mat = it.renderer->MaterialFor(0);
            if (mat && mat->transparent()) continue;
            if (!it.renderer->isStatic) {
                moving.push_back(&it);
                continue;
            }
            still.push_back(&it);
            const Renderer* r = it.renderer;
            uint64_t version = it.renderer->mesh->version;
            MixKey(key, &r, sizeof r);
            MixKey(key, &version, sizeof version);
            MixKey(key, &it.model, sizeof it.model);
            LightBox(it.bounds, toLight, lo, hi);
        }
    }
    if (still.empty())
        MovingMap(items, moving, toLight, centre, dir, radius, size);
    else
        LiveMap(items, still, moving, toLight, lo, hi, key, centre, radius, stillSize);
}

// Nothing still: one map around the camera, over every caster near it.
void ShadowMaps::MovingMap(std::vector<RenderItem>& items, const std::vector<const RenderItem*>& moving,
                           const Matrix4x4& toLight, const Vector3& centre, const Vector3& dir, float radius,
                           int size) {
    float texel = radius * 2 / size;
    Vector3 lc = Vector3(toLight * Vector4(centre, 1));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    Matrix4x4 view = glm::translate(Matrix4x4(1.0f), -Vector3(lc.x, lc.y, lc.z - kReachAbove)) * toLight;
    Matrix4x4 lightViewProj =
        Camera::OrthographicProjection(-radius, radius, -radius, radius, 0.0f, kReachAbove + radius * 2) * view;
    std::vector<const RenderItem*> near;
    {
        OwnTime own(stats_->engineMs);
        Frustum f = Frustum::FromMatrix(lightViewProj);
        for (RenderItem& it : items) it.inShadowMap = f.Intersects(it.bounds);
        PassScale texels{1.0f / texel, false};
        for (const RenderItem* it : moving)
            if (it->inShadowMap && texels.PixelsAcross(it->bounds) >= kSpeckPixels) near.push_back(it);
        // A receiver reads the map only where the shadow of a caster can fall on it: behind
        // one of them along the light.
        std::vector<std::pair<Vector3, Vector3>> casterBoxes;
        for (const RenderItem* it : near) {
            Vector3 clo(INFINITY), chi(-INFINITY);
            LightBox(it->bounds, toLight, clo, chi);
            casterBoxes.push_back({clo, chi});
        }
        for (RenderItem& it : items) {
            if (!it.inShadowMap) continue;
            Vector3 rlo(INFINITY), rhi(-INFINITY);
            LightBox(it.bounds, toLight, rlo, rhi);
            it.inShadowMap = std::any_of(casterBoxes.begin(), casterBoxes.end(), [&](const auto& c) {
                return rlo.x <= c.second.x && rhi.x >= c.first.x && rlo.y <= c.second.y && rhi.y >= c.first.y &&
                       rhi.z >= c.first.z;
            });
        }
    }
    if (near.empty()) return;
    EnsureMap(size);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(near, lightViewProj, centre - dir * kReachAbove, texel);
    receiverTex_ = shadowTex_;
    receiverViewProj_ = lightViewProj;
    normalBias_ = texel * 0.5f;
    ready_ = true;
}

void ShadowMaps::LiveMap(std::vector<RenderItem>& items, const std::vector<const RenderItem*>& still,
                         const std::vector<const RenderItem*>& moving, const Matrix4x4& toLight, Vector3 lo, Vector3 hi,
                         uint64_t key, const Vector3& centre, float radius, int stillSize) {
    lo -= Vector3(1, 1, kReachAbove);
    hi += Vector3(1, 1, kReachBelow);
    Vector3 extent = hi - lo;
    float stillTexel = std::max(extent.x, extent.y) / static_cast<float>(stillSize);
    int w = std::clamp(static_cast<int>(std::ceil(extent.x / stillTexel)), 16, stillSize);
    int h = std::clamp(static_cast<int>(std::ceil(extent.y / stillTexel)), 16, stillSize);
    float width = w * stillTexel, height = h * stillTexel;
    Matrix4x4 view = glm::translate(Matrix4x4(1.0f), -lo) * toLight;
    stillViewProj_ = Camera::OrthographicProjection(0, width, 0, height, 0, extent.z) * view;
    MixKey(key, &stillViewProj_, sizeof stillViewProj_);
    int tilesX = (w + kShadowTile - 1) / kShadowTile, tilesY = (h + kShadowTile - 1) / kShadowTile;
    if (key != stillKey_ || w != stillW_ || h != stillH_ || !liveFbo_) {
        // 16 bits of depth over the city's few hundred metres are steps of a centimetre or
        // two, well inside the polygon offset: half the memory of 24 (stored in 32), and half
        // the clearing.
        if (w != stillW_ || h != stillH_ || !liveFbo_) EnsureDepthMap(liveFbo_, liveTex_, w, h, GL_DEPTH_COMPONENT16);
        stillW_ = w;
        stillH_ = h;
        glBindFramebuffer(GL_FRAMEBUFFER, liveFbo_);
        glViewport(0, 0, w, h);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(still, stillViewProj_, Vector3(toLight * Vector4(lo, 1)), stillTexel);
        stillKey_ = key;
        stats_->stillShadowRedraws++;
        kept_.clear();
        tileMarks_.assign(static_cast<size_t>(tilesX) * tilesY, 0);
    } else if (!kept_.empty()) {
        // Last frame's moving casters out: the squares under them back as they were kept.
        OwnTime own(stats_->engineMs);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, liveFbo_);
        for (const KeptRun& r : kept_) {
            CopyDepth(r.keptX, r.keptY, r.w, r.h, r.x, r.y);
            for (int x = r.x; x < r.x + r.w; x += kShadowTile)
                tileMarks_[static_cast<size_t>(r.y / kShadowTile * tilesX + x / kShadowTile)] = 0;
        }
        kept_.clear();
    }

    // The moving casters in a window of the light frame around the point the camera looks at.
    std::vector<const RenderItem*> near;
    {
        OwnTime own(stats_->engineMs);
        Vector3 local = Vector3(toLight * Vector4(centre, 1)) - lo;
        Frustum f =
            Frustum::FromMatrix(Camera::OrthographicProjection(local.x - radius, local.x + radius, local.y - radius,
                                                               local.y + radius, 0, extent.z) *
                                view);
        PassScale texels{1.0f / stillTexel, false};
        for (const RenderItem* it : moving)
            if (f.Intersects(it->bounds) && texels.PixelsAcross(it->bounds) >= kSpeckPixels) near.push_back(it);
        for (RenderItem& it : items) it.inShadowMap = true;
        // The squares they cover, to copy back next frame.
        for (const RenderItem* it : near) {
            // Its box in the map's -1..1 (an orthographic frame: no divide).
            Vector3 clo(INFINITY), chi(-INFINITY);
            LightBox(it->bounds, stillViewProj_, clo, chi);
            // From -1..1 to texels, a texel over on each side for the rasteriser's rounding.
            auto texelOf = [](float ndc, int n) { return (ndc * 0.5f + 0.5f) * static_cast<float>(n); };
            int tx0 = std::max(0, static_cast<int>(std::floor(texelOf(clo.x, w) - 1)) / kShadowTile);
            int ty0 = std::max(0, static_cast<int>(std::floor(texelOf(clo.y, h) - 1)) / kShadowTile);
            int tx1 = std::min(tilesX - 1, static_cast<int>(std::floor(texelOf(chi.x, w) + 1)) / kShadowTile);
            int ty1 = std::min(tilesY - 1, static_cast<int>(std::floor(texelOf(chi.y, h) + 1)) / kShadowTile);
            for (int ty = ty0; ty <= ty1; ++ty)
                for (int tx = tx0; tx <= tx1; ++tx) {
                    int t = ty * tilesX + tx;
                    if (tileMarks_[static_cast<size_t>(t)]) continue;
                    tileMarks_[static_cast<size_t>(t)] = 1;
                    dirtyTiles_.push_back(t);
                }
        }
    }
    if (!dirtyTiles_.empty()) KeepTiles(tilesX, w, h);
    if (!near.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, liveFbo_);
        glViewport(0, 0, w, h);
        glDepthMask(GL_TRUE);
        DrawCasters(near, stillViewProj_, Vector3(toLight * Vector4(lo, 1)), stillTexel);
    }
    receiverTex_ = liveTex_;
    receiverViewProj_ = stillViewProj_;
    normalBias_ = stillTexel * 0.5f;
    ready_ = true;
}

// Copies the squares the moving casters are about to cover, still-casters-only as the map holds
// them now, into the kept map, a run of neighbouring squares in a row at a time, packed in rows of
// squares: what they cover is put back from there next frame. This keeps a small map beside the
// one the receivers read instead of a second map of the whole city.
void ShadowMaps::KeepTiles(int tilesX, int w, int h) {
    OwnTime own(stats_->engineMs);
    std::sort(dirtyTiles_.begin(), dirtyTiles_.end());
    constexpr int perRow = kKeptWidth / kShadowTile;
    int row = 0, col = 0;
    for (size_t i = 0; i < dirtyTiles_.size();) {
        size_t j = i + 1;
        while (j < dirtyTiles_.size() && dirtyTiles_[j] == dirtyTiles_[j - 1] + 1 && dirtyTiles_[j] % tilesX != 0 &&
               static_cast<int>(j - i) < perRow)
            ++j;
        int n = static_cast<int>(j - i);
        if (col + n > perRow) {
            ++row;
            col = 0;
        }
        int tx = dirtyTiles_[i] % tilesX, ty = dirtyTiles_[i] / tilesX;
        int x = tx * kShadowTile, y = ty * kShadowTile;
        kept_.push_back({x, y, std::min(w, x + n * kShadowTile) - x, std::min(h, y + kShadowTile) - y,
                         col * kShadowTile, row * kShadowTile});
        col += n;
        i = j;
    }
    dirtyTiles_.clear();
    // Grown by doubling, never shrunk: a map made anew each time the casters spread would cost
    // more than it keeps.
    int rows = row + 1;
    if (rows > keptRows_) {
        keptRows_ = std::max(rows, std::max(4, keptRows_ * 2));
        EnsureDepthMap(keptFbo_, keptTex_, kKeptWidth, keptRows_ * kShadowTile, GL_DEPTH_COMPONENT16);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, liveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo_);
    for (const KeptRun& r : kept_) CopyDepth(r.x, r.y, r.w, r.h, r.keptX, r.keptY);
}
