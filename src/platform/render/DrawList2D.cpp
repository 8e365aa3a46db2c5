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

std::vector<std::vector<size_t>> DrawGroups(const std::vector<DrawBatch2D>& batches) {
    struct Box {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    std::vector<Box> boxes(batches.size());
    for (size_t i = 0; i < batches.size(); ++i)
        for (const DrawVertex2D& v : batches[i].vertices) {
            Box& b = boxes[i];
            b.x0 = std::min(b.x0, v.pos.x), b.y0 = std::min(b.y0, v.pos.y);
            b.x1 = std::max(b.x1, v.pos.x), b.y1 = std::max(b.y1, v.pos.y);
        }
    auto sameKind = [&](size_t a, size_t b) {
        return batches[a].texture == batches[b].texture && batches[a].alphaOnly == batches[b].alphaOnly &&
               batches[a].scissor == batches[b].scissor;
    };
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < batches.size(); ++i) {
        if (batches[i].vertices.empty()) continue;
        std::vector<size_t>* into = nullptr;
        // Back through the groups: the nearest of its kind, unless something in between is under it.
        for (size_t g = groups.size(); g-- > 0;) {
            if (sameKind(groups[g].front(), i)) {
                into = &groups[g];
                break;
            }
            bool blocked = false;
            for (size_t j : groups[g]) blocked = blocked || boxes[j].Meets(boxes[i]);
            if (blocked) break;
        }
        if (into)
            into->push_back(i);
        else
            groups.push_back({i});
    }
    return groups;
}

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

DrawListCost DrawList2D::Cost(float width, float height) const {
    DrawListCost cost;
    cost.draws = DrawGroups(batches_).size();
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
