#pragma once
#include <memory>
#include <vector>

#include "platform/render/DrawList2D.h"
#include "platform/ui/UiLayout.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

class Sprite;

/// How an image is cut by its fill amount.
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A vertex in an element's own space (y up).
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

/// Turns the shapes of one UI element, given in its own space, into window-pixel quads and
/// triangles of a DrawList2D, applying the element's clip rectangle, the alpha of its canvas
/// groups, the greyed look of controls that cannot be used, and a state tint.
class UiPainter {
public:
    explicit UiPainter(DrawList2D& list) : list_(list) {}

    /// The element about to draw.
    void Begin(const UiFrame& frame, const Vector4& clip, float alpha, bool greyed);
    /// A colour multiplied into everything drawn until the next Begin (button states).
    void SetTint(const Color& tint) { tint_ = tint; }
    const UiFrame& frame() const { return frame_; }
    /// Narrows the clip rectangle to a local rectangle's bounds, until the next Begin.
    void ClipTo(const UiRect& local);
    /// Window pixels per local unit.
    float pixelScale() const { return frame_.pixelScale(); }
    /// A colour as it is drawn: tinted, faded and greyed.
    Color Shade(Color c) const;

    void Rect(const UiRect& r, const Color& c);
    /// A sprite stretched over a rectangle, nine-sliced when it has borders and `sliced` is set;
    /// null draws a plain rectangle.
    void DrawSprite(const Sprite* sprite, const UiRect& r, const Color& c, bool sliced = true);
    /// As DrawSprite, cut to `amount` (0..1) of its area by the fill method. Horizontal origins:
    /// 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left. A
    /// sliced sprite filled linearly is drawn whole into the filled part (a bar keeps its
    /// rounded ends).
    void FillSprite(const Sprite* sprite, const UiRect& r, const Color& c, bool sliced, FillMethod method, int origin,
                    float amount, bool clockwise);
    /// A soft drop shadow under what is drawn next over `r` with `caster` (null: a plain
    /// rectangle) in `casterColor`: it takes the caster's shape, and leaves out the part that the
    /// caster covers when the caster is opaque.
    void DropShadow(const UiRect& r, float opacity, const Sprite* caster, const Color& casterColor);
    /// Laid-out text whose pixel box's top-left corner is `topLeft` (local), `unitsPerPixel`
    /// local units per layout pixel.
    void Glyphs(const TextLayoutResult& layout, Vector2 topLeft, float unitsPerPixel, const Color& c);
    /// A one-style label laid out in `r` at `fontSize` reference units; returns the layout (in
    /// pixels from r's top-left corner) for caret placement.
    const TextLayoutResult& Label(TextLayoutCache& cache, const std::string& text, const UiRect& r, float fontSize,
                                  TextAnchor alignment, const Color& c, Font::Face face = Font::Face::Regular,
                                  bool wrap = false);
    void Triangles(const std::vector<UiVertex>& vertices, const std::shared_ptr<Texture>& texture,
                   bool alphaOnly = false);
    /// A quad from (x0, y0) to (x1, y1) with `uvMin` at (x0, y0) and `uvMax` at (x1, y1).
    void Quad(float x0, float y0, float x1, float y1, Vector2 uvMin, Vector2 uvMax, const Color& c,
              const std::shared_ptr<Texture>& texture, bool alphaOnly = false);

private:
    /// Whether a shape with these window-pixel points can show: it has an area and its bounds
    /// reach into the clip rectangle and the screen.
    bool Visible(const Vector2* points, size_t count) const;
    /// The same for the bounds `lo`..`hi` of a shape's points.
    bool Visible(Vector2 lo, Vector2 hi) const;
    /// A round sprite over `r`: a polygon around its ellipse, or a band around its ring, so that
    /// its transparent corners and hole are not drawn.
    void RoundSprite(const Sprite& sprite, const UiRect& r, const Color& c);

    DrawList2D& list_;
    UiFrame frame_;
    Vector4 clip_{0, 0, 1e9f, 1e9f};
    float alpha_ = 1;
    bool greyed_ = false;
    Color tint_{1, 1, 1, 1};
};
