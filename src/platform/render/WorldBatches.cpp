/*
 * Turns a list of visible draws into instanced OpenGL calls. Build sorts the draws so that those
 * sharing all their state sit together, cuts the sorted run into batches and uploads their
 * matrices as one array; Draw then points the instance attributes at one batch's slice of it. Each
 * Build replaces the batches and matrices of the one before, so a caller has to draw its batches
 * before building again.
 */
#include "platform/render/GL.h"

#include "platform/render/WorldBatches.h"

#include <algorithm>

#include "platform/render/GpuResources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

// A chunk with half extents 50 x 0.5 x 50 has a radius of about 71, so it counts as big out to
// some 710 metres, and as flat because 0.5 * 8 = 4 is less than 50.
bool DrawnLast(const Bounds& b, const Vector3& eye) {
    float radius = Vec3::Magnitude(b.extents), centre = Vec3::Distance(eye, b.center);
    // Big for its distance: across a city a whole chunk of ground still is, a paving slab is not.
    bool big = radius > centre * 0.1f;
    bool flat = b.extents.y * 8 < std::min(b.extents.x, b.extents.z);
    return big && flat;
}

WorldBatches::WorldBatches() { glGenBuffers(1, &instanceBuffer_); }

WorldBatches::~WorldBatches() { glDeleteBuffers(1, &instanceBuffer_); }

void WorldBatches::Build(const std::vector<const RenderItem*>& visible, bool depthOnly, const PassScale& scale,
                         int frameShadows, RenderStats& stats) {
    OwnTime own(stats.engineMs);
    struct Key {
        Mesh* mesh;
        Material* material;
        int subMesh;
        const RenderItem* item;
        float dist;
        bool large;
        int shadows;
        bool points;
    };
    std::vector<Key> keys;
    keys.reserve(visible.size());
    for (const RenderItem* it : visible) {
        Mesh* mesh = it->renderer->mesh.get();
        float across = scale.PixelsAcross(it->bounds);
        // A speck is dropped before any key is made, so a Build can end with no batches at all.
        if (across < kSpeckPixels) continue;
        // Walks down the chain one step per threshold: 30 pixels across takes the coarse mesh, 8
        // pixels takes that mesh's own coarse version where there is one. The sub-mesh counts must
        // match because the index also picks the renderer's material below.
        for (float below : {kCoarseBelowPixels, kCoarserBelowPixels})
            if (mesh->coarse && mesh->coarse->SubMeshCount() == mesh->SubMeshCount() && across < below)
                mesh = mesh->coarse.get();
        int shadows = NoShadow;
        if (!depthOnly && frameShadows != NoShadow && it->renderer->receiveShadows && it->inShadowMap)
            shadows = Shadowed;
        bool last = DrawnLast(it->bounds, scale.eye);
        float radius = Vec3::Magnitude(it->bounds.extents), centre = Vec3::Distance(scale.eye, it->bounds.center);
        for (int s = 0; s < mesh->SubMeshCount(); ++s) {
            Material* mat = it->renderer->MaterialFor(s).get();
            // A depth-only pass drops the material, so draws that differ only in it share a batch.
            // The distance is to the near side of the bounding sphere, and zero with the eye
            // inside it.
            keys.push_back({mesh, depthOnly ? nullptr : mat, s, it, std::max(0.0f, centre - radius), last, shadows,
                            !depthOnly && it->nearPointLight});
        }
    }
    // The distance is compared last: it orders instances near to far inside a group without ever
    // splitting the group. Materials and meshes compare by address, which is enough to bring equal
    // ones together.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        if (a.shadows != b.shadows) return a.shadows < b.shadows;
        if (a.points != b.points) return b.points;
        return a.dist < b.dist;
    });
    instances_.clear();
    batches_.clear();
    for (const Key& k : keys) {
        // A change in any grouping field opens a batch. Its first key is the nearest of its group,
        // so that key's distance serves as the batch's own.
        if (batches_.empty() || batches_.back().mesh != k.mesh || batches_.back().material != k.material ||
            batches_.back().subMesh != k.subMesh || batches_.back().shadows != k.shadows ||
            batches_.back().points != k.points)
            batches_.push_back(
                {k.mesh, k.material, k.subMesh, instances_.size(), 0, k.dist, false, k.shadows, k.points});
        instances_.push_back(k.item->model);
        ++batches_.back().count;
        // One large instance sends its whole batch to the end.
        batches_.back().large = batches_.back().large || k.large;
    }
    // Reordering batches leaves the matrices where they are, since each batch carries its
    // firstInstance.
    std::stable_sort(batches_.begin(), batches_.end(), [](const RenderBatch& a, const RenderBatch& b) {
        if (a.large != b.large) return b.large;
        return a.nearest < b.nearest;
    });
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A fresh store on each upload leaves draws already issued with the old contents, so Build can
    // run many times in a frame.
    glBufferData(GL_ARRAY_BUFFER, instances_.size() * sizeof(Matrix4x4), instances_.data(), GL_STREAM_DRAW);
}

void WorldBatches::Draw(const RenderBatch& b, GpuResources& gpu, RenderStats& stats) {
    glBindVertexArray(gpu.MeshFor(*b.mesh));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A matrix attribute takes four consecutive vec4 slots, here 4 to 7. OpenGL 3.3 has no base
    // instance for draws, so the pointers move instead: for firstInstance 10, column 2 starts at
    // byte 10 * 64 + 2 * 16 = 672.
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              (void*)(b.firstInstance * sizeof(Matrix4x4) + i * sizeof(Vector4)));
    Mesh::SubMesh sm = b.mesh->GetSubMesh(b.subMesh);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                            (void*)(static_cast<size_t>(sm.start) * sizeof(uint32_t)), static_cast<GLsizei>(b.count));
    stats.drawCalls++;
    stats.triangles += static_cast<int>(sm.count / 3 * b.count);
}

void ApplyBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // Additive adds the source scaled by its alpha to what is there; any other mode but Opaque
    // mixes the two by that alpha.
    if (mode == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
}

int FogModeOf(const RenderSettings& s) { return s.fog ? static_cast<int>(s.fogMode) + 1 : 0; }
