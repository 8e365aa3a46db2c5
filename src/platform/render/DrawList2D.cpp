#include "platform/render/DrawList2D.h"

#include <algorithm>
#include <cmath>

namespace {
/// The area of a triangle cut to the rectangle [x0, x1] x [y0, y1].
double ClippedArea(const Vector2 (&tri)[3], float x0, float y0, float x1, float y1) {
    std::vector<Vector2> poly(tri, tri + 3), next;
    // Cuts the polygon to the side of one edge where `inside` holds.
    auto cut = [&](auto inside, auto cross) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) next.push_back(a);
            if (ia != ib) next.push_back(cross(a, b));
        }
        poly.swap(next);
    };
    auto atX = [](float x) { return [x](Vector2 a, Vector2 b) { return a + (b - a) * ((x - a.x) / (b.x - a.x)); }; };
    auto atY = [](float y) { return [y](Vector2 a, Vector2 b) { return a + (b - a) * ((y - a.y) / (b.y - a.y)); }; };
    cut([&](Vector2 p) { return p.x >= x0; }, atX(x0));
    cut([&](Vector2 p) { return p.x <= x1; }, atX(x1));
    cut([&](Vector2 p) { return p.y >= y0; }, atY(y0));
    cut([&](Vector2 p) { return p.y <= y1; }, atY(y1));
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) * 0.5;
}
}

DrawList2D& DrawList2D::Main() {
    static DrawList2D list;
    return list;
}

DrawBatch2D& DrawList2D::BatchFor(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Vector4& scissor) {
    // Consecutive draws with the same texture and clip share one batch; order is kept.
    if (!batches_.empty()) {
        auto& b = batches_.back();
        if (b.texture == texture && b.alphaOnly == alphaOnly && b.scissor == scissor) return b;
    }
    batches_.push_back({texture, alphaOnly, scissor, {}});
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

DrawListCost DrawList2D::Cost(float width, float height) const {
    DrawListCost cost;
    for (const DrawBatch2D& b : batches_) {
        if (b.vertices.empty()) continue;
        cost.batches++;
        cost.vertices += b.vertices.size();
        float x0 = std::max(0.0f, b.scissor.x), y0 = std::max(0.0f, b.scissor.y);
        float x1 = std::min(width, b.scissor.x + b.scissor.z), y1 = std::min(height, b.scissor.y + b.scissor.w);
        if (x1 <= x0 || y1 <= y0) continue;
        for (size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
            const Vector2 tri[3] = {b.vertices[i].pos, b.vertices[i + 1].pos, b.vertices[i + 2].pos};
            cost.pixels += ClippedArea(tri, x0, y0, x1, y1);
        }
    }
    return cost;
}
