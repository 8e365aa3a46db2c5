#include "platform/render/GL.h"

#include "platform/render/EffectPass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TracerRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldBatches.h"

namespace {
// Below this many pixels across, the octagon's four more triangles cost more than the corners'
// pixels they leave out.
constexpr float kOctagonPixels = 24;

Color Tint(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}

EffectPass::EffectPass() {
    sprite_.Define("sprite", ShaderKind::Sprite);
    glGenVertexArrays(1, &array_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, color));
    glBindVertexArray(0);
}

EffectPass::~EffectPass() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &array_);
}

float EffectPass::ReachOf(const std::shared_ptr<Texture>& t) {
    // Nothing to read of an image that lives only on the GPU: all of the square is drawn.
    if (!t || t->pixels.empty()) return 1;
    Reach& r = reach_[t.get()];
    // The same address may be a new texture once the old one is gone.
    if (r.texture.lock() != t || r.version != t->version) {
        r.texture = t;
        r.version = t->version;
        // Texels fainter than this add under one level in 255 even at full colour and alpha.
        r.reach = EffectGeometry::SeenReach(t->pixels.data(), t->width, t->height, 3);
    }
    return r.reach;
}

void EffectPass::DrawSprites(Material* m, const Vector3& camPos, const Matrix4x4& viewProj, const RenderSettings& rs,
                             GpuResources& gpu, RenderStats& stats) {
    if (sprites_.empty()) return;
    ApplyBlend(m && m->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Transparent);
    sprite_.Use();
    glUniformMatrix4fv(sprite_[Uniform::ViewProj], 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(sprite_[Uniform::CameraPos], camPos.x, camPos.y, camPos.z);
    glUniform1i(sprite_[Uniform::FogMode], FogModeOf(rs));
    glUniform4f(sprite_[Uniform::FogParams], rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance, 0);
    Color c = m ? m->color : Color{};
    glUniform4f(sprite_[Uniform::Color], c.r, c.g, c.b, c.a);
    glUniform1i(sprite_[Uniform::Tex], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.TextureFor(m ? m->mainTexture.get() : nullptr, false));
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sprites_.size() * sizeof(SpriteVertex), sprites_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites_.size()));
    stats.drawCalls++;
    stats.triangles += static_cast<int>(sprites_.size() / 3);
    sprites_.clear();
}

void EffectPass::Draw(Camera& cam, const Matrix4x4& viewProj, const Frustum& frustum, const RenderSettings& rs,
                      GpuResources& gpu, RenderStats& stats) {
    Transform* ct = cam.transform();
    // Pixels a metre spans one metre ahead (through an orthographic camera, at any distance): a
    // small sprite is cheaper as its square, a large one as the octagon around what shows.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float pixelsPerMetre =
        cam.orthographic
            ? viewport[3] / (2 * std::max(1e-3f, cam.orthographicSize))
            : viewport[3] * 0.5f / std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    Vector3 camPos = ct->position(), right = ct->right(), up = ct->up(), fwd = ct->forward();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (ps->particles().empty() || !((cam.cullingMask >> ps->gameObject()->layer) & 1)) continue;
        auto mat = ps->material ? ps->material : AssetLoader<Material>::Load("Particle");
        // Most of a soft disc's square is clear: only the octagon around what shows is drawn.
        const float reach = ReachOf(mat->mainTexture);
        std::vector<std::pair<float, const Particle*>> order;
        order.reserve(ps->particles().size());
        for (const Particle& p : ps->particles()) {
            Vector3 w = ps->WorldPosition(p);
            if (!frustum.Intersects({w, Vector3(ps->SizeOf(p))})) continue;
            order.push_back({glm::dot(w - camPos, fwd), &p});
        }
        // Added light does not care for order; blended sprites go back to front.
        if (mat->blend != BlendMode::Additive)
            std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (auto& [d, p] : order) {
            Vector3 w = ps->WorldPosition(*p);
            float size = ps->SizeOf(*p);
            if (ps->towardEye > 0) {
                // Nearer by as much, never past the near plane, and smaller by as much.
                const float far = Vec3::Distance(w, camPos);
                const float pull = std::min(ps->towardEye, far - 2 * cam.nearClipPlane);
                if (pull > 0) {
                    w += (camPos - w) * (pull / far);
                    size *= (far - pull) / far;
                }
            }
            const float across = size * pixelsPerMetre / (cam.orthographic ? 1 : std::max(d, 1e-3f));
            EffectGeometry::AddDisc(sprites_, w, right, up, size, across >= kOctagonPixels ? reach : 1,
                                    ps->ColorOf(*p));
        }
        stats.particles += static_cast<int>(order.size());
        DrawSprites(mat.get(), camPos, viewProj, rs, gpu, stats);
    }
    std::vector<Vector3> pos;
    std::vector<float> age;
    for (TrailRenderer* tr : TrailRenderer::All()) {
        const auto& pts = tr->points();
        if (pts.empty() || !((cam.cullingMask >> tr->gameObject()->layer) & 1)) continue;
        pos.clear();
        age.clear();
        double now = pts.back().time;
        for (auto& p : pts) {
            pos.push_back(p.position);
            age.push_back(tr->time > 0 ? static_cast<float>((now - p.time) / tr->time) : 0.0f);
        }
        // While it emits, the trail reaches the object that leaves it.
        Vector3 head = tr->transform()->position();
        if (tr->emitting && Vec3::Distance(head, pos.back()) > 1e-4f) {
            pos.push_back(head);
            age.push_back(0);
        }
        if (pos.size() < 2) continue;
        EffectGeometry::AddTrail(sprites_, pos, age, {tr->startWidth, tr->endWidth, tr->startColor, tr->endColor},
                                 camPos);
        auto mat = tr->material ? tr->material : AssetLoader<Material>::Load("Trail");
        DrawSprites(mat.get(), camPos, viewProj, rs, gpu, stats);
    }
    const double now = Time::time();
    for (TracerRenderer* tr : TracerRenderer::All()) {
        if (!((cam.cullingMask >> tr->gameObject()->layer) & 1)) continue;
        for (const TracerRenderer::Piece& p : tr->Pieces(now)) {
            if (tr->glowWidth > 0)
                EffectGeometry::AddTracer(sprites_, p.tail, p.head, tr->glowWidth, Tint(tr->tailColor, tr->glowColor),
                                          Tint(tr->headColor, tr->glowColor), camPos, tr->widthPerMetre * 3);
            EffectGeometry::AddTracer(sprites_, p.tail, p.head, tr->width, tr->tailColor, tr->headColor, camPos,
                                      tr->widthPerMetre);
        }
        auto mat = tr->material ? tr->material : AssetLoader<Material>::Load("Particle");
        DrawSprites(mat.get(), camPos, viewProj, rs, gpu, stats);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
