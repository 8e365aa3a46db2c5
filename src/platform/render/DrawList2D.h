#pragma once
#include <memory>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/render/Texture.h"

/// What the UI draws over the world in one frame: textured, coloured quads in window pixels
/// (origin top-left, y down), drawn in order, each clipped to its scissor rectangle.
struct DrawQuad2D {
    Vector2 p0, p1, p2, p3;  // corners: top-left, top-right, bottom-right, bottom-left
    Vector2 uv0{0, 0}, uv1{1, 0}, uv2{1, 1}, uv3{0, 1};
    Color color;
    std::shared_ptr<Texture> texture;  // null: plain colour
    /// Texture alpha only, tinted by `color` (font glyph atlases).
    bool alphaOnly = false;
    Vector4 scissor{0, 0, 1e9f, 1e9f};  // x, y, width, height in window pixels
};

/// Triangles for shapes that are not quads (radial fills, rounded panels): each three vertices
/// make one triangle.
struct DrawVertex2D {
    Vector2 pos;
    Vector2 uv;
    Color color;
};

struct DrawBatch2D {
    std::shared_ptr<Texture> texture;
    bool alphaOnly = false;
    Vector4 scissor{0, 0, 1e9f, 1e9f};
    std::vector<DrawVertex2D> vertices;
};

/// What a draw list costs to draw: its batches, its vertices and the pixels its triangles cover
/// (each clipped to its scissor and the target), every one of them blended.
struct DrawListCost {
    size_t batches = 0;
    /// Draw calls the renderer makes of them (DrawGroups).
    size_t draws = 0;
    size_t vertices = 0;
    double pixels = 0;
};

/// The batches as the renderer draws them: groups of batches with the same texture, tint mode and
/// scissor, each group one draw, in order. A batch joins an earlier group of its kind when nothing
/// it covers meets anything drawn between (the groups after that one), so that the picture stays
/// exactly as drawn batch by batch; empty batches are left out. Indices into `batches`.
std::vector<std::vector<size_t>> DrawGroups(const std::vector<DrawBatch2D>& batches);

/// Filled by the UI each frame (after LateUpdate), drawn by the renderer over the world.
class DrawList2D {
public:
    void Clear() { batches_.clear(); }
    void AddQuad(const DrawQuad2D& q);
    void AddTriangles(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Vector4& scissor,
                      const std::vector<DrawVertex2D>& vertices);
    const std::vector<DrawBatch2D>& batches() const { return batches_; }
    /// The cost of drawing the list on a target of `width` x `height` pixels.
    DrawListCost Cost(float width, float height) const;
    /// The one list the renderer draws.
    static DrawList2D& Main();

private:
    DrawBatch2D& BatchFor(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Vector4& scissor);
    std::vector<DrawBatch2D> batches_;
};
