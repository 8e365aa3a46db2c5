/*
 * Turns the shapes of a UI element, given in local units with y up, into window-pixel quads and
 * triangles on the draw list. Begin must come first, since it sets the frame, clip, alpha and grey
 * state that later calls read. Plain and linearly filled shapes pass through Quad, while partial
 * radial fills, round sprites and shadows are built as vertex lists for Triangles; Glyphs adds its
 * quads itself. Each of these three exits maps points through the frame, applies Shade and drops
 * what Visible rejects, so callers pass local points and raw colours.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiStyle.h"

namespace {

/// A quad in local space with the texture coordinates of its bottom-left and top-right corners.
struct LocalQuad {
    float x0, y0, x1, y1;
    Vector2 uvMin, uvMax;
};

// Appends the local quads that make up a sprite: one for a plain rectangle or unsliced picture, up
// to nine for a sliced one, and none when nothing is visible. Texture v runs against local y, so a
// null sprite gets v = 1 at its bottom and v = 0 at its top.
void SpriteQuads(const Sprite* s, const UiRect& r, bool sliced, std::vector<LocalQuad>& out) {
    if (!s) {
        out.push_back({r.x, r.y, r.xMax(), r.yMax(), {0, 1}, {1, 0}});
        return;
    }
    if (!sliced || !s->hasBorder()) {
        // Only the part of the picture that is not transparent.
        const Vector4& v = s->visible;
        if (v.z <= 0 || v.w <= 0) return;
        // The visible part is an offset and a size as fractions of the picture: {0.25, 0, 0.5, 1}
        // on a rectangle at x = 10 of width 100 gives a quad from 35 to 85.
        float x0 = r.x + v.x * r.width, y0 = r.y + v.y * r.height;
        out.push_back({x0, y0, x0 + v.z * r.width, y0 + v.w * r.height, s->UV(v.x, v.y), s->UV(v.x + v.z, v.y + v.w)});
        return;
    }
    // Borders are in picture pixels, ordered left, bottom, right, top; dividing by pixelsPerUnit
    // gives local units, so 12 pixels at 2 per unit take up 6 units.
    float l = s->border.x / s->pixelsPerUnit, b = s->border.y / s->pixelsPerUnit;
    float rr = s->border.z / s->pixelsPerUnit, t = s->border.w / s->pixelsPerUnit;
    // Borders larger than the rectangle shrink together, so that rounded corners stay round.
    float k = 1.0f;
    // One factor serves both axes, so the tighter one decides. Left and right borders of 20 each
    // in a width of 30 give 0.75, and all four borders shrink to three quarters, these two to 15.
    if (l + rr > r.width && l + rr > 0) k = std::min(k, r.width / (l + rr));
    if (b + t > r.height && b + t > 0) k = std::min(k, r.height / (b + t));
    l *= k;
    b *= k;
    rr *= k;
    t *= k;
    float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
    // The texture cuts use the unshrunk borders, so a corner that was scaled down still shows its
    // whole picture rather than a cropped one.
    float fx[4] = {0, s->border.x / s->region.z, 1 - s->border.z / s->region.z, 1};
    float fy[4] = {0, s->border.y / s->region.w, 1 - s->border.w / s->region.w, 1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // A zero border, or a middle squeezed out by the shrinking above, leaves cells without
            // extent; they add no quad.
            if (xs[i + 1] - xs[i] <= 1e-5f || ys[j + 1] - ys[j] <= 1e-5f) continue;
            out.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1], s->UV(fx[i], fy[j]), s->UV(fx[i + 1], fy[j + 1])});
        }
    }
}

/// Cuts quads to [lo, hi] along one axis, interpolating their texture coordinates.
void ClipQuads(std::vector<LocalQuad>& quads, int axis, float lo, float hi) {
    std::vector<LocalQuad> kept;
    for (const LocalQuad& q : quads) {
        float a = axis == 0 ? q.x0 : q.y0, b = axis == 0 ? q.x1 : q.y1;
        float na = std::max(a, lo), nb = std::min(b, hi);
        // Quads outside the range come out with nb below na and are dropped. Passing this test
        // also means b - a is above zero, which the divisions below rely on.
        if (nb - na <= 1e-6f) continue;
        LocalQuad c = q;
        float ua = axis == 0 ? q.uvMin.x : q.uvMin.y, ub = axis == 0 ? q.uvMax.x : q.uvMax.y;
        // The kept ends as fractions of the quad: one spanning 0 to 10 with u from 0 to 1, cut to
        // 2..5, gives 0.2 and 0.5, and so u from 0.2 to 0.5.
        float ta = (na - a) / (b - a), tb = (nb - a) / (b - a);
        float nua = ua + (ub - ua) * ta, nub = ua + (ub - ua) * tb;
        if (axis == 0) {
            c.x0 = na;
            c.x1 = nb;
            c.uvMin.x = nua;
            c.uvMax.x = nub;
        } else {
            c.y0 = na;
            c.y1 = nb;
            c.uvMin.y = nua;
            c.uvMax.y = nub;
        }
        kept.push_back(c);
    }
    quads.swap(kept);
}

// Brings an angle into the turn that starts at zero. fmod keeps the sign of its input, so a
// negative remainder gets a full turn added: -π/2 becomes 3π/2.
float Wrap2Pi(float a) {
    const float twoPi = 2 * Mathf::PI;
    a = std::fmod(a, twoPi);
    return a < 0 ? a + twoPi : a;
}
}

// Tests the bounding box of the points, not the shape itself, so a rotated quad may pass although
// only an empty corner of its box reaches the clip rectangle.
bool UiPainter::Visible(const Vector2* points, size_t count) const {
    if (count == 0) return false;
    Vector2 lo = points[0], hi = points[0];
    for (size_t i = 1; i < count; ++i) {
        lo = glm::min(lo, points[i]);
        hi = glm::max(hi, points[i]);
    }
    return Visible(lo, hi);
}

bool UiPainter::Visible(Vector2 lo, Vector2 hi) const {
    // What covers no area, or falls wholly outside the clip rectangle or the screen, shows nothing.
    float x0 = std::max(clip_.x, 0.0f), y0 = std::max(clip_.y, 0.0f);
    // The clip holds a corner and a size, so its far edges are sums. The comparisons below are
    // strict: a shape that only touches an edge counts as hidden.
    float x1 = std::min(clip_.x + clip_.z, static_cast<float>(Screen::width()));
    float y1 = std::min(clip_.y + clip_.w, static_cast<float>(Screen::height()));
    return hi.x > lo.x && hi.y > lo.y && hi.x > x0 && lo.x < x1 && hi.y > y0 && lo.y < y1;
}

// Replaces the whole drawing state and resets the tint to white, so SetTint and ClipTo have to
// follow this call to have any effect on the element.
void UiPainter::Begin(const UiFrame& frame, const Vector4& clip, float alpha, bool greyed) {
    frame_ = frame;
    clip_ = clip;
    alpha_ = alpha;
    greyed_ = greyed;
    tint_ = {1, 1, 1, 1};
}

void UiPainter::ClipTo(const UiRect& local) {
    // The clip is axis-aligned in window space, so a rotated rectangle clips to its bounding box,
    // which is larger than the rectangle.
    UiRect b = UiFrame{local, frame_.toWindow}.WindowBounds();
    float x0 = std::max(clip_.x, b.x), y0 = std::max(clip_.y, b.y);
    float x1 = std::min(clip_.x + clip_.z, b.xMax()), y1 = std::min(clip_.y + clip_.w, b.yMax());
    // Rectangles that don't overlap would give a negative size; it is held at zero.
    clip_ = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Tint and alpha come first, so greying works on the tinted colour. Apply this once per colour: a
// second pass would multiply the tint and the alpha in again.
Color UiPainter::Shade(Color c) const {
    c.r *= tint_.r;
    c.g *= tint_.g;
    c.b *= tint_.b;
    c.a *= tint_.a * alpha_;
    if (greyed_) {
        const UiStyle& st = UiStyle::Get();
        float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        float k = st.disabledDesaturate;
        // Each channel moves towards the luma by the share k. Pure red with k = 0.85 has a luma of
        // 0.299 and ends near (0.40, 0.25, 0.25).
        c.r += (luma - c.r) * k;
        c.g += (luma - c.g) * k;
        c.b += (luma - c.b) * k;
        c.a *= st.disabledAlpha;
    }
    return c;
}

void UiPainter::Quad(float x0, float y0, float x1, float y1, Vector2 uvMin, Vector2 uvMax, const Color& c,
                     const std::shared_ptr<Texture>& texture, bool alphaOnly) {
    DrawQuad2D q;
    // Corners run top-left, top-right, bottom-right, bottom-left as seen in local space; the
    // texture coordinates below follow the same order and must change with it.
    q.p0 = frame_.ToWindow({x0, y1});
    q.p1 = frame_.ToWindow({x1, y1});
    q.p2 = frame_.ToWindow({x1, y0});
    q.p3 = frame_.ToWindow({x0, y0});
    q.uv0 = {uvMin.x, uvMax.y};
    q.uv1 = {uvMax.x, uvMax.y};
    q.uv2 = {uvMax.x, uvMin.y};
    q.uv3 = {uvMin.x, uvMin.y};
    q.color = Shade(c);
    if (q.color.a <= 0) return;
    const Vector2 corners[4] = {q.p0, q.p1, q.p2, q.p3};
    if (!Visible(corners, 4)) return;
    q.texture = texture;
    q.alphaOnly = alphaOnly;
    q.scissor = clip_;
    list_.AddQuad(q);
}

void UiPainter::Rect(const UiRect& r, const Color& c) {
    Quad(r.x, r.y, r.xMax(), r.yMax(), {0, 1}, {1, 0}, c, nullptr);
}

void UiPainter::DrawSprite(const Sprite* sprite, const UiRect& r, const Color& c, bool sliced) {
    // With an amount of 1 neither the radial fan nor the linear cuts apply, so the method, origin
    // and direction given here have no influence.
    FillSprite(sprite, r, c, sliced, FillMethod::Horizontal, 0, 1.0f, true);
}

void UiPainter::FillSprite(const Sprite* sprite, const UiRect& r, const Color& c, bool sliced, FillMethod method,
                           int origin, float amount, bool clockwise) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
    std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
    // A full radial fill skips this branch and is drawn like any whole sprite. The fan takes no
    // account of `sliced`: the picture is stretched over the rectangle.
    if (method == FillMethod::Radial360 && amount < 1) {
        // A fan from the centre over the part of the rectangle's outline the sweep covers;
        // texture coordinates follow the position in the rectangle.
        Vector2 ctr = r.center();
        float hw = r.width * 0.5f, hh = r.height * 0.5f;
        const float starts[4] = {-Mathf::PI / 2, 0, Mathf::PI / 2, Mathf::PI};
        float a0 = starts[std::clamp(origin, 0, 3)];
        float sweep = amount * 2 * Mathf::PI;
        // Angles grow counter-clockwise because local y points up, so a clockwise sweep runs
        // through them backwards.
        float dir = clockwise ? -1.0f : 1.0f;
        std::vector<float> rel = {0.0f};
        const Vector2 corners[4] = {{hw, hh}, {-hw, hh}, {-hw, -hh}, {hw, -hh}};
        for (auto& k : corners) {
            float ac = std::atan2(k.y, k.x);
            // How far along the sweep a corner lies. Corners inside it become fan points, as a
            // straight edge between the two ends would cut them off. On a square filled clockwise
            // by 0.25 from the bottom, the sweep is π/2 and the bottom-left corner lies at π/4,
            // giving two triangles.
            float d = Wrap2Pi(dir * (ac - a0));
            if (d > 1e-5f && d < sweep - 1e-5f) rel.push_back(d);
        }
        rel.push_back(sweep);
        std::sort(rel.begin(), rel.end());
        auto boundary = [&](float t) {
            float a = a0 + dir * t;
            Vector2 d(std::cos(a), std::sin(a));
            // The ray from the centre ends at the nearer of the side and the top or bottom edge.
            // With hw = 50 and hh = 20 at 45 degrees the distances are about 70.7 and 28.3, so it
            // stops at 28.3. The tests skip an axis the ray runs parallel to, avoiding a division
            // by zero.
            float s = 1e9f;
            if (std::fabs(d.x) > 1e-7f) s = std::min(s, hw / std::fabs(d.x));
            if (std::fabs(d.y) > 1e-7f) s = std::min(s, hh / std::fabs(d.y));
            return ctr + d * s;
        };
        auto uvAt = [&](Vector2 p) {
            float fx = (p.x - r.x) / r.width, fy = (p.y - r.y) / r.height;
            return sprite ? sprite->UV(fx, fy) : Vector2(fx, 1 - fy);
        };
        std::vector<UiVertex> v;
        // This is still the raw colour: Triangles applies Shade to each vertex.
        Color shaded = c;
        for (size_t i = 0; i + 1 < rel.size(); ++i) {
            Vector2 p0 = boundary(rel[i]), p1 = boundary(rel[i + 1]);
            v.push_back({ctr, uvAt(ctr), shaded});
            v.push_back({p0, uvAt(p0), shaded});
            v.push_back({p1, uvAt(p1), shaded});
        }
        Triangles(v, tex);
        return;
    }
    std::vector<LocalQuad> quads;
    if (amount < 1 && sliced && sprite && sprite->hasBorder()) {
        // A sliced sprite (a rounded bar) is drawn into the filled part, so that its cut end is
        // rounded like the other.
        UiRect part = r;
        if (method == FillMethod::Horizontal) {
            // The sprite is laid out anew in the smaller rectangle, with the origin's edge staying
            // put: a width of 200 at 0.25 gives 50, starting at r.x, or at r.x + 150 for origin 1.
            part.width = r.width * amount;
            if (origin == 1) part.x = r.xMax() - part.width;
        } else {
            part.height = r.height * amount;
            if (origin == 1) part.y = r.yMax() - part.height;
        }
        SpriteQuads(sprite, part, true, quads);
        for (const LocalQuad& q : quads) Quad(q.x0, q.y0, q.x1, q.y1, q.uvMin, q.uvMax, c, tex);
        return;
    }
    // Only a complete round sprite takes the polygon route; a partial linear fill needs the quads
    // below, which ClipQuads can cut.
    if (amount >= 1 && sprite && sprite->shape == Sprite::Shape::Round) {
        RoundSprite(*sprite, r, c);
        return;
    }
    SpriteQuads(sprite, r, sliced, quads);
    // Cutting leaves the picture in place and reveals part of it, without squeezing. The limits
    // are measured on the full rectangle, so transparent margins count towards the amount.
    if (amount < 1) {
        if (method == FillMethod::Horizontal) {
            float w = r.width * amount;
            if (origin == 1) {
                ClipQuads(quads, 0, r.xMax() - w, r.xMax());
            } else {
                ClipQuads(quads, 0, r.x, r.x + w);
            }
        } else {
            float h = r.height * amount;
            if (origin == 1) {
                ClipQuads(quads, 1, r.yMax() - h, r.yMax());
            } else {
                ClipQuads(quads, 1, r.y, r.y + h);
            }
        }
    }
    for (const LocalQuad& q : quads) Quad(q.x0, q.y0, q.x1, q.y1, q.uvMin, q.uvMax, c, tex);
}

void UiPainter::DropShadow(const UiRect& r, float opacity, const Sprite* caster, const Color& casterColor) {
    const UiStyle& st = UiStyle::Get();
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The blur test also protects the division by shadowBlur below.
    if (hw <= 0 || hh <= 0 || st.shadowBlur <= 0) return;
    // A few units of falloff for a button, up to the style's blur for a dialog; the shadow sits
    // lower than its caster by a share of that.
    float blur = std::clamp(std::min(r.width, r.height) * 0.08f, std::min(4.0f, st.shadowBlur), st.shadowBlur);
    // With the style's built-in values, a 200 by 50 button gets a blur of 4 and a drop of 1.25,
    // while a 400 by 300 dialog reaches the limit of 16 and drops by the full 5.
    float drop = st.shadowOffset * blur / st.shadowBlur;
    float radius = 0;
    if (caster) radius = caster->shape == Sprite::Shape::Round ? std::min(hw, hh) : caster->cornerRadius;
    radius = std::min(radius, std::min(hw, hh));
    Vector2 ctr = r.center() - Vector2(0, drop);
    // Arc steps per corner grow with the size in window pixels: a radius of 14 and a blur of 4 at
    // scale 1 give 2. All three rings share this count, so equal indices face each other when the
    // rings are joined.
    int steps = std::clamp(static_cast<int>(std::ceil((radius + blur) * pixelScale() / 10)), 1, 5);
    // The caster's outline grown by `d` (shrunk when negative), a point per corner step.
    auto outline = [&](float d) {
        std::vector<Vector2> pts;
        // A strongly shrunk ring may collapse to a line or a point, but it keeps its number of
        // points, which the joining loop depends on.
        float ex = std::max(0.0f, hw + d), ey = std::max(0.0f, hh + d);
        float rr = std::clamp(radius + d, 0.0f, std::min(ex, ey));
        const Vector2 sign[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int q = 0; q < 4; ++q) {
            Vector2 corner = ctr + Vector2((ex - rr) * sign[q].x, (ey - rr) * sign[q].y);
            for (int i = 0; i <= steps; ++i) {
                float a = (q + static_cast<float>(i) / steps) * Mathf::PI * 0.5f;
                pts.push_back(corner + Vector2(std::cos(a), std::sin(a)) * rr);
            }
        }
        return pts;
    };
    // Full strength well inside the outline, fading to nothing `blur` outside it.
    const float at[3] = {-0.6f * blur, 0.3f * blur, blur};
    const float strength[3] = {1.0f, 0.45f, 0.0f};
    std::vector<Vector2> rings[3] = {outline(at[0]), outline(at[1]), outline(at[2])};
    float a = st.shadowAlpha * opacity;
    auto shade = [&](int k) { return Color{0, 0, 0, a * strength[k]}; };
    std::vector<UiVertex> v;
    const size_t n = rings[0].size();
    for (int k = 0; k < 2; ++k) {
        for (size_t i = 0; i < n; ++i) {
            // The wrap to index 0 closes the ring. Each step joins two neighbouring points on both
            // rings with two triangles, and the vertex alphas produce the fade between them.
            size_t j = (i + 1) % n;
            UiVertex i0{rings[k][i], {0, 0}, shade(k)}, i1{rings[k][j], {0, 0}, shade(k)};
            UiVertex o0{rings[k + 1][i], {0, 0}, shade(k + 1)}, o1{rings[k + 1][j], {0, 0}, shade(k + 1)};
            v.insert(v.end(), {i0, o0, o1, i0, o1, i1});
        }
    }
    // The middle lies wholly under the caster: drawn only when the caster lets it show.
    bool covered = caster && caster->solid && Shade(casterColor).a >= 0.999f;
    // The test uses the shaded colour, so an opaque sprite in a half-faded group, or one greyed
    // with disabledAlpha below 1, still gets the middle.
    if (!covered) {
        for (size_t i = 0; i < n; ++i)
            v.insert(
                v.end(),
                {{ctr, {0, 0}, shade(0)}, {rings[0][i], {0, 0}, shade(0)}, {rings[0][(i + 1) % n], {0, 0}, shade(0)}});
    }
    Triangles(v, nullptr);
}

void UiPainter::RoundSprite(const Sprite& sprite, const UiRect& r, const Color& c) {
    Vector2 ctr = r.center();
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Sides in fours, turned half a side, so that the polygon touches the rectangle's edges in
    // their middles and stays inside it while it holds the whole ellipse.
    float px = std::max(hw, hh) * pixelScale();
    // The side count follows the square root of the larger half-size in pixels: 50 gives
    // ceil(3.54) = 4 and so 16 sides. The limits keep it between 12 and 32.
    int sides = 4 * std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(px, 0.0f)) * 0.5f)), 3, 8);
    // Pushes the corners out until the middles of the sides touch the ellipse. Corner 0 sits at
    // angle π/sides, where the cosine cancels this factor, so it lands exactly on the rectangle's
    // right edge.
    float outer = 1.0f / std::cos(Mathf::PI / sides);
    auto at = [&](int i, float k) {
        float a = (i + 0.5f) * 2 * Mathf::PI / sides;
        return Vector2(ctr.x + std::cos(a) * hw * k, ctr.y + std::sin(a) * hh * k);
    };
    // Texture coordinates come from the position in the rectangle, so the polygon trims the
    // picture without distorting it. FillSprite has already turned away empty rectangles, which
    // would divide by zero here.
    auto vertex = [&](Vector2 p) { return UiVertex{p, sprite.UV((p.x - r.x) / r.width, (p.y - r.y) / r.height), c}; };
    std::vector<UiVertex> v;
    for (int i = 0; i < sides; ++i) {
        UiVertex o0 = vertex(at(i, outer)), o1 = vertex(at(i + 1, outer));
        if (sprite.hole > 0) {
            // The inner polygon's corners lie on the hole's edge, its sides inside the hole.
            UiVertex i0 = vertex(at(i, sprite.hole)), i1 = vertex(at(i + 1, sprite.hole));
            v.insert(v.end(), {o0, o1, i1, o0, i1, i0});
        } else {
            v.insert(v.end(), {vertex(ctr), o0, o1});
        }
    }
    Triangles(v, sprite.texture);
}

void UiPainter::Glyphs(const TextLayoutResult& layout, Vector2 topLeft, float unitsPerPixel, const Color& c) {
    auto atlas = Font::Atlas();
    const bool snap = frame_.axisAligned();
    Color shaded = Shade(c);
    if (shaded.a <= 0) return;
    for (const LaidGlyph& g : layout.glyphs) {
        if (g.width <= 0 || g.height <= 0) continue;
        float x0 = topLeft.x + g.x * unitsPerPixel;
        // Layout y grows downwards from the top-left corner while local y grows upwards, hence the
        // subtraction.
        float yTop = topLeft.y - g.y * unitsPerPixel;
        float x1 = x0 + g.width * unitsPerPixel;
        float yBottom = yTop - g.height * unitsPerPixel;
        DrawQuad2D q;
        q.p0 = frame_.ToWindow({x0, yTop});
        q.p1 = frame_.ToWindow({x1, yTop});
        q.p2 = frame_.ToWindow({x1, yBottom});
        q.p3 = frame_.ToWindow({x0, yBottom});
        if (snap) {
            // Whole pixels keep glyph bitmaps crisp.
            Vector2 d(std::round(q.p0.x) - q.p0.x, std::round(q.p0.y) - q.p0.y);
            // All corners move by the shift that rounds the first one, so the glyph keeps its
            // size: a corner at x = 10.4 moves the whole quad by -0.4.
            q.p0 += d;
            q.p1 += d;
            q.p2 += d;
            q.p3 += d;
        }
        const Vector2 corners[4] = {q.p0, q.p1, q.p2, q.p3};
        if (!Visible(corners, 4)) continue;
        q.uv0 = g.uv0;
        q.uv1 = {g.uv1.x, g.uv0.y};
        q.uv2 = g.uv1;
        q.uv3 = {g.uv0.x, g.uv1.y};
        q.color = shaded;
        q.texture = atlas;
        q.alphaOnly = true;
        q.scissor = clip_;
        list_.AddQuad(q);
    }
}

const TextLayoutResult& UiPainter::Label(TextLayoutCache& cache, const std::string& text, const UiRect& r,
                                         float fontSize, TextAnchor alignment, const Color& c, Font::Face face,
                                         bool wrap) {
    // Static, so that the reference returned when there is no font or no positive scale stays
    // valid after the call.
    static const TextLayoutResult empty;
    Font* font = Font::Get(face);
    float ps = pixelScale();
    if (!font || ps <= 0) return empty;
    TextLayoutSettings s;
    // Text is laid out in window pixels and Glyphs scales it back by 1 / ps. A font size of 26 at
    // 1.5 pixels per unit becomes 39; the size is rounded to a whole pixel and never falls below
    // 1.
    s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ps)));
    s.width = r.width * ps;
    s.height = r.height * ps;
    s.alignment = alignment;
    s.wrap = wrap;
    const TextLayoutResult& l = cache.Get(*font, text, s);
    Glyphs(l, {r.x, r.yMax()}, 1.0f / ps, c);
    return l;
}

void UiPainter::Triangles(const std::vector<UiVertex>& vertices, const std::shared_ptr<Texture>& texture,
                          bool alphaOnly) {
    if (vertices.empty()) return;
    std::vector<DrawVertex2D> out;
    out.reserve(vertices.size());
    bool seen = false;
    Vector2 lo(INFINITY), hi(-INFINITY);
    for (const UiVertex& v : vertices) {
        out.push_back({frame_.ToWindow(v.position), v.uv, Shade(v.color)});
        lo = glm::min(lo, out.back().pos);
        hi = glm::max(hi, out.back().pos);
        // One vertex with some alpha is enough to keep the list, as a fading shape has transparent
        // vertices too. The list is kept or dropped as a whole, by its common bounds.
        seen = seen || out.back().color.a > 0;
    }
    if (!seen || !Visible(lo, hi)) return;
    list_.AddTriangles(texture, alphaOnly, clip_, out);
}
