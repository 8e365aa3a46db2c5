/*
 * Draws the world for one camera at a time from a list of items that Gather fills beforehand.
 * Render has StartPass work out the lights and shared uniforms, culls the items, then draws the
 * opaque batches, the sky, the transparent items and the effects, in that order. SetMaterial goes
 * through UseLit, which picks the program and hands it the shared uniforms only if it lacks this
 * pass's, so StartPass must come before any material is set. The batch builder is borrowed, and
 * its contents last only until the next Build.
 */
#include "platform/render/GL.h"

#include "platform/render/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShadowMaps.h"

namespace {
// The i-th of a run of four uniforms (PointPos0..3, PointColor0..3).
Uniform PointUniform(Uniform first, int i) { return static_cast<Uniform>(static_cast<int>(first) + i); }
}

WorldPass::WorldPass(GpuResources& gpu, WorldBatches& batches, const ShadowMaps& shadows)
    : gpu_(gpu), batches_(batches), shadows_(shadows) {
    // The array indices must match the variant passed to Define, since UseLit finds a program by
    // them alone.
    for (int i = 0; i < ShadowVariants; ++i) {
        litPixel_[i].Define("lit", ShaderKind::Lit, i);
        for (int textured : {0, 1}) {
            litVertex_[textured][i].Define("vertex-lit", ShaderKind::VertexLit, i, textured);
            litVertexPoints_[textured][i].Define("vertex-lit with point lights", ShaderKind::VertexLitPoints, i,
                                                 textured);
        }
    }
    sky_.Define("sky", ShaderKind::Sky);
    // The core profile draws nothing without a vertex array bound, even when no attribute is read,
    // so the sky has an empty one.
    glGenVertexArrays(1, &skyArray_);
}

WorldPass::~WorldPass() { glDeleteVertexArrays(1, &skyArray_); }

// Items hold plain pointers to their renderers, so the list must be gathered again before drawing
// once a renderer has gone.
void WorldPass::Gather(RenderStats& stats) {
    OwnTime own(stats.engineMs);
    items_.clear();
    for (Renderer* r : Renderer::All()) {
        // Later steps, such as WorldBatches::Build, use the mesh without checking it and rely on
        // this test.
        if (!r->mesh || r->mesh->indices.empty()) continue;
        Matrix4x4 m = r->transform()->localToWorldMatrix();
        items_.push_back({r, m, r->mesh->bounds.Transformed(m), r->gameObject()->layer});
    }
}

// Switches to the lit program with or without the shadow map (and, lighting at the vertices, with
// or without the point lights and the texture), handing it the pass's uniforms if it does not hold
// them yet.
void WorldPass::UseLit(int shadows, bool points, bool textured) {
    // Without vertex lighting, `points` and `textured` make no difference to the choice.
    ShaderProgram* p = !vertexLighting ? &litPixel_[shadows]
                       : points        ? &litVertexPoints_[textured][shadows]
                                       : &litVertex_[textured][shadows];
    if (p != lit_) {
        lit_ = p;
        lit_->Use();
    }
    // A GL program keeps its uniforms while another is in use. Going from program A to B and back
    // to A within a pass therefore uploads these values once for each, and only binds A again the
    // second time.
    if (lit_->pass == pass_) return;
    lit_->pass = pass_;
    const PassUniforms& u = passUniforms_;
    glUniformMatrix4fv((*lit_)[Uniform::ViewProj], 1, GL_FALSE, glm::value_ptr(u.viewProj));
    glUniformMatrix4fv((*lit_)[Uniform::LightViewProj], 1, GL_FALSE, glm::value_ptr(shadows_.receiverViewProj()));
    glUniform3f((*lit_)[Uniform::CameraPos], u.camPos.x, u.camPos.y, u.camPos.z);
    glUniform3f((*lit_)[Uniform::LightDir], u.lightDir.x, u.lightDir.y, u.lightDir.z);
    glUniform3f((*lit_)[Uniform::LightColor], u.lightColor.x, u.lightColor.y, u.lightColor.z);
    glUniform3f((*lit_)[Uniform::Ambient], u.ambient.x, u.ambient.y, u.ambient.z);
    glUniform1f((*lit_)[Uniform::ShadowStrength], u.shadowStrength);
    glUniform1f((*lit_)[Uniform::NormalBias], shadows_.normalBias());
    // Texture units are fixed: 0 for the material's texture, bound by SetMaterial, and 1 for the
    // shadow map, bound once by StartPass.
    glUniform1i((*lit_)[Uniform::Tex], 0);
    glUniform1i((*lit_)[Uniform::ShadowMap], 1);
    glUniform1i((*lit_)[Uniform::FogMode], u.fogMode);
    glUniform4f((*lit_)[Uniform::FogParams], u.fogParams.x, u.fogParams.y, u.fogParams.z, u.fogParams.w);
    glUniform3f((*lit_)[Uniform::FogColor], u.fogColor.x, u.fogColor.y, u.fogColor.z);
    // Slots from pointCount on are not written and may hold an earlier pass's lights; PointCount
    // says how many are current.
    for (int i = 0; i < u.pointCount; ++i) {
        const Vector4& pp = u.pointPos[i];
        glUniform4f((*lit_)[PointUniform(Uniform::PointPos0, i)], pp.x, pp.y, pp.z, pp.w);
        glUniform3f((*lit_)[PointUniform(Uniform::PointColor0, i)], u.pointColor[i].x, u.pointColor[i].y,
                    u.pointColor[i].z);
    }
    glUniform1i((*lit_)[Uniform::PointCount], u.pointCount);
}

void WorldPass::SetMaterial(Material* m, int shadows, bool points) {
    // Draws without a material share one default Material, made on first use.
    static Material fallback;
    if (!m) m = &fallback;
    // This has to come first: glUniform calls write to the program in use, and the locations
    // belong to lit_.
    UseLit(shadows, points, m->mainTexture != nullptr);
    glUniform4f((*lit_)[Uniform::Color], m->color.r, m->color.g, m->color.b, m->color.a);
    glUniform3f((*lit_)[Uniform::Emission], m->emission.r, m->emission.g, m->emission.b);
    glUniform1i((*lit_)[Uniform::Unlit], m->unlit ? 1 : 0);
    glUniform1f((*lit_)[Uniform::Specular], m->specular);
    glUniform1f((*lit_)[Uniform::Shininess], std::max(1.0f, m->shininess));
    glUniform4f((*lit_)[Uniform::UVTransform], m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x,
                m->mainTextureOffset.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu_.TextureFor(m->mainTexture.get(), true));
    glUniform1i((*lit_)[Uniform::TwoSided], m->doubleSided ? 1 : 0);
    // Culling is GL state that outlasts the draw, so both cases set it; otherwise a double-sided
    // material would leave it off for the next one.
    if (m->doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
}

// Starts a pass of the lit programs: works out what they all get (UseLit hands it over).
void WorldPass::StartPass(Camera& cam, const Matrix4x4& viewProj, Light* sun, const RenderSettings& rs) {
    // The new number makes the uniforms held by every lit program stale. Clearing lit_ forces a
    // bind, as another program may have been put in use since the last pass.
    ++pass_;
    lit_ = nullptr;
    PassUniforms& u = passUniforms_;
    u.viewProj = viewProj;
    u.camPos = cam.transform()->position();
    // The few point lights nearest the camera.
    std::vector<Light*> points;
    for (Light* l : Light::All())
        if (l->type == LightType::Point && l->intensity > 0) points.push_back(l);
    // Without a sun the direction is a placeholder pointing down and the colour is black, leaving
    // ambient and point lights.
    u.lightDir = sun ? sun->direction() : Vector3(0, -1, 0);
    Color lc = sun ? sun->color : Color{0, 0, 0, 1};
    float li = sun ? sun->intensity : 0.0f;
    u.lightColor = {lc.r * li, lc.g * li, lc.b * li};
    u.ambient = {rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b};
    // Build receives this as its upper limit: with NoShadow here no draw gets the shadowed
    // program, whatever its renderer allows.
    frameShadows_ = shadows_.ready() && shadows_.receiverTexture() && sun && sun->shadows != LightShadows::None
                        ? Shadowed
                        : NoShadow;
    u.shadowStrength = sun ? Mathf::Clamp01(sun->shadowStrength) : 0.0f;
    u.fogMode = FogModeOf(rs);
    u.fogParams = {rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance, 0};
    u.fogColor = {rs.fogColor.r, rs.fogColor.g, rs.fogColor.b};
    glActiveTexture(GL_TEXTURE1);
    // Stays bound to unit 1 for the whole pass, because SetMaterial only touches unit 0.
    glBindTexture(GL_TEXTURE_2D, shadows_.receiverTexture());
    Vector3 camPos = u.camPos;
    // Only the distance to the camera counts here, not range or brightness: a strong lamp that is
    // fifth nearest is left out.
    std::sort(points.begin(), points.end(), [&](Light* a, Light* b) {
        return Vec3::SqrMagnitude(a->transform()->position() - camPos) <
               Vec3::SqrMagnitude(b->transform()->position() - camPos);
    });
    u.pointCount = std::min<int>(4, static_cast<int>(points.size()));
    for (int i = 0; i < u.pointCount; ++i) {
        Vector3 p = points[i]->transform()->position();
        Color c = points[i]->color;
        float k = points[i]->intensity;
        // The range travels in w, where NearPointLight reads it back as the light's reach. Colours
        // are multiplied by intensity and may pass one: 0.5 at intensity 3 gives 1.5.
        u.pointPos[i] = {p.x, p.y, p.z, std::max(0.01f, points[i]->range)};
        u.pointColor[i] = {c.r * k, c.g * k, c.b * k};
    }
}

bool WorldPass::NearPointLight(const Bounds& b) const {
    const PassUniforms& u = passUniforms_;
    for (int i = 0; i < u.pointCount; ++i) {
        Vector3 p{u.pointPos[i].x, u.pointPos[i].y, u.pointPos[i].z};
        // Clamping the light's position to the box gives the box's nearest point, or the light
        // itself when it is inside. For a box from -1 to 1 on each axis and a light at (4, 0, 0),
        // the squared distance is 9: a range of 3.5 reaches it (12.25), a range of 3 just does
        // not.
        Vector3 nearest = glm::clamp(p, b.center - b.extents, b.center + b.extents);
        if (Vec3::SqrMagnitude(nearest - p) < u.pointPos[i].w * u.pointPos[i].w) return true;
    }
    return false;
}

// Draws one triangle with no vertex data. It leaves its own program in use, and depth writes and
// culling off, which Render has to allow for.
void WorldPass::DrawSky(const Matrix4x4& viewProj, const RenderSettings& rs) {
    sky_.Use();
    // The matrix already includes the flip for a camera drawing into a texture, so its inverse
    // does too.
    Matrix4x4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_[Uniform::InvViewProj], 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(sky_[Uniform::SkyTop], rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
    glUniform3f(sky_[Uniform::SkyHorizon], rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
    glUniform3f(sky_[Uniform::SkyBottom], rs.skyBottom.r, rs.skyBottom.g, rs.skyBottom.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sky is tested against depth but leaves none, so it cannot hide the transparent draws
    // that follow.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_->drawCalls++;
}

void WorldPass::Render(Camera& cam, int w, int h, Light* sun, const RenderSettings& rs, bool mainView,
                       RenderStats& stats) {
    stats_ = &stats;
    glViewport(0, 0, w, h);
    // glClear keeps to the scissor box, so a test left on would clear only part of the target.
    glDisable(GL_SCISSOR_TEST);
    Matrix4x4 viewProj = cam.viewProjectionMatrix();
    // Textures hold their top row first, OpenGL's images their bottom row: a camera drawing
    // into a texture draws upside down (which turns the winding too) so that the UI and
    // materials show it the right way up.
    if (!mainView) viewProj = glm::scale(Matrix4x4(1.0f), Vector3(1, -1, 1)) * viewProj;
    glFrontFace(mainView ? GL_CW : GL_CCW);
    // glClear also obeys the depth mask, which an earlier sky may have left off; the depth buffer
    // would then keep its old contents.
    glDepthMask(GL_TRUE);
    Color bg = cam.backgroundColor;
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            // The colour needs no clearing, since the sky later fills the pixels that the opaque
            // draws leave.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // The pass's lights first: the culling below marks what the point lights reach.
    StartPass(cam, viewProj, sun, rs);
    // The per-pixel programs take no notice of the mark, so setting it for them would only split
    // batches.
    bool markPoints = vertexLighting && passUniforms_.pointCount > 0;
    Frustum frustum = Frustum::FromMatrix(viewProj);
    std::vector<const RenderItem*> opaque;
    std::vector<std::pair<float, const RenderItem*>> transparent;
    Vector3 camPos = cam.transform()->position(), fwd = cam.transform()->forward();
    int culled = 0;
    auto cullStart = std::chrono::steady_clock::now();
    for (RenderItem& it : items_) {
        // Layer 3 is drawn if bit 3 of the mask is set. Items the mask leaves out are not counted
        // as culled.
        if (!((cam.cullingMask >> it.layer) & 1)) continue;
        if (!frustum.Intersects(it.bounds)) {
            ++culled;
            continue;
        }
        // Written anew for each camera, because every pass picks its own point lights; the items
        // are shared between passes.
        it.nearPointLight = markPoints && NearPointLight(it.bounds);
        // The material of sub-mesh 0 decides for the whole renderer, and its other sub-meshes go
        // the same way.
        const auto& mat = it.renderer->MaterialFor(0);
        if (mat && mat->transparent()) {
            // The sort key is the depth of the box's centre along the view direction, not its
            // distance from the eye.
            transparent.push_back({glm::dot(it.bounds.center - camPos, fwd), &it});
        } else {
            opaque.push_back(&it);
        }
    }
    stats_->engineMs += Ms(cullStart, std::chrono::steady_clock::now());
    // Only these two counts are limited to the main view; draw calls and engine time add up over
    // all cameras.
    if (mainView) {
        stats_->visibleRenderers = static_cast<int>(opaque.size() + transparent.size());
        stats_->culledRenderers = culled;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    PassScale scale{0, !cam.orthographic, camPos};
    // For 720 pixels of height, a 60 degree field of view gives 360 / tan(30°), about 624 pixels
    // per metre at one metre; an orthographic size of 5 gives 720 / 10 = 72 at any distance. The
    // limits keep both divisions away from zero and the tangent away from 90 degrees.
    if (cam.orthographic)
        scale.pixelsPerMetre = h / (2 * std::max(1e-3f, cam.orthographicSize));
    else
        scale.pixelsPerMetre = h * 0.5f / std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    if (!opaque.empty()) {
        batches_.Build(opaque, false, scale, frameShadows_, *stats_);
        for (const RenderBatch& b : batches_.batches()) {
            SetMaterial(b.material, b.shadows, b.points);
            batches_.Draw(b, gpu_, *stats_);
        }
    }
    // Drawn after the opaque meshes, the sky shades only the pixels they left uncovered.
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        DrawSky(viewProj, rs);
        // The sky's program is now in use, so the next UseLit must bind its own again; the
        // uniforms it holds for this pass remain good.
        lit_ = nullptr;
    }
    if (!transparent.empty()) {
        std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first > b.first; });
        // Transparent surfaces are still hidden by opaque ones, but write no depth, so they cannot
        // cut off one another.
        glDepthMask(GL_FALSE);
        for (auto& [d, it] : transparent) {
            // One item per Build keeps the back to front order, which grouping by material would
            // undo. Each Build overwrites the last, so its batches are drawn at once.
            batches_.Build({it}, false, scale, frameShadows_, *stats_);
            for (const RenderBatch& b : batches_.batches()) {
                SetMaterial(b.material, b.shadows, b.points);
                // Sub-mesh 0 brought the item here, so another of its sub-meshes may have an
                // opaque material or none; those blend as Transparent.
                ApplyBlend(b.material
                               ? (b.material->blend == BlendMode::Opaque ? BlendMode::Transparent : b.material->blend)
                               : BlendMode::Transparent);
                batches_.Draw(b, gpu_, *stats_);
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    effects_.Draw(cam, viewProj, frustum, rs, gpu_, *stats_);
    // Puts back culling and the window's winding, which a double-sided material, the sky or a
    // texture camera may have changed.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
}
