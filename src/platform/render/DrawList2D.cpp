/*
 * Collects 2D triangles into batches in drawing order. Both ways of adding go through BatchFor,
 * which extends the last batch or opens a new one.
 */
#include "platform/render/DrawList2D.h"

DrawList2D& DrawList2D::Main() {
    static DrawList2D list;
    return list;
}

DrawBatch2D& DrawList2D::BatchFor(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Vector4& scissor) {
    // Consecutive draws with the same texture and clip share one batch; order is kept.
    if (!batches_.empty()) {
        // Only the last batch is compared: textures A, B, A make three batches, since merging the
        // two A's would change what covers what.
        auto& b = batches_.back();
        if (b.texture == texture && b.alphaOnly == alphaOnly && b.scissor == scissor) return b;
    }
    batches_.push_back({texture, alphaOnly, scissor, {}});
    // The reference holds only until another batch is added.
    return batches_.back();
}

void DrawList2D::AddQuad(const DrawQuad2D& q) {
    auto& b = BatchFor(q.texture, q.alphaOnly, q.scissor);
    DrawVertex2D v0{q.p0, q.uv0, q.color}, v1{q.p1, q.uv1, q.color}, v2{q.p2, q.uv2, q.color}, v3{q.p3, q.uv3, q.color};
    b.vertices.insert(b.vertices.end(), {v0, v1, v2, v0, v2, v3});
}

void DrawList2D::AddTriangles(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Vector4& scissor,
                              const std::vector<DrawVertex2D>& vertices) {
    auto& b = BatchFor(texture, alphaOnly, scissor);
    b.vertices.insert(b.vertices.end(), vertices.begin(), vertices.end());
}
