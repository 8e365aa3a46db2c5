/*
 * Makes named sprites on first use and shares them through a cache guarded by a mutex. Get looks
 * in the cache, then tries Generate, which draws built-in shapes in code, and then LoadFile, which
 * reads a PNG; a built-in name therefore wins over a file of the same name. Shapes are distance
 * functions, negative inside, that Coverage turns into alpha while Paint fills the pixels. Box,
 * Icon and Whole wrap the texture with its region, borders and scale. Register puts a ready sprite
 * under a name.
 */
#include "platform/ui/Sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/core/AssetName.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/ui/UiStyle.h"

namespace {

/// Generated sprites are drawn at twice their reference size, so that they stay sharp on
/// windows larger than the reference.
constexpr float kSupersample = 2.0f;

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

/// Fills a texture from a shader called with each pixel's centre (x right, y down, in pixels).
std::shared_ptr<Texture> Paint(const std::string& name, int w, int h, const std::function<Rgba(float, float)>& shade) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    // Four bytes per pixel, top row first. The cast comes first so that the product is not
    // computed in int.
    t->pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba c = shade(x + 0.5f, y + 0.5f);
            uint8_t* p = &t->pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Clamped before the cast, since a float outside the byte's range would not convert to
            // a meaningful value.
            p[0] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.r) * 255));
            p[1] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.g) * 255));
            p[2] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.b) * 255));
            p[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.a) * 255));
        }
    }
    return t;
}

/// Signed distance to a rounded box centred at the origin (negative inside).
float RoundedBox(Vector2 p, Vector2 halfSize, float radius) {
    // The box is shrunk by the radius, measured, and grown again. With half size 10 and radius 2,
    // the point (12, 0) gives q = (4, -8) and 4 - 2 = 2 outside; the centre gives -8 - 2 = -10.
    Vector2 q = glm::abs(p) - halfSize + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    Vector2 pa = p - a, ba = b - a;
    // Clamping to the two ends makes the caps round. The ends must differ, or this divides zero by
    // zero.
    float t = Mathf::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * t) - halfWidth;
}

/// Distance to a convex polygon given counter-clockwise (exact inside, close enough outside
/// for anti-aliasing).
float Convex(Vector2 p, std::initializer_list<Vector2> pts) {
    std::vector<Vector2> v(pts);
    float d = -1e9f;
    for (size_t i = 0; i < v.size(); ++i) {
        Vector2 a = v[i], b = v[(i + 1) % v.size()];
        Vector2 e = glm::normalize(b - a);
        // The normal to the right of the edge points outwards when the points run
        // counter-clockwise: an edge along (1, 0) gives (0, -1). Clockwise points would turn the
        // shape inside out.
        Vector2 n(e.y, -e.x);
        // The largest distance decides, as a point is inside just when it is behind all the edges.
        d = std::max(d, glm::dot(p - a, n));
    }
    return d;
}

// A ramp one pixel wide: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. The distance must therefore be
// in pixels.
float Coverage(float d) { return Mathf::Clamp01(0.5f - d); }

// Generate fills this by position, so the order of the fields matters.
struct BoxLook {
    float radius = 12;    // reference units
    float gradient = 0;   // darkening from top to bottom
    float rim = 0;        // rim width, reference units
    float rimShade = 1;   // brightness of the rim
    float bodyShade = 1;  // brightness inside the rim
};

/// A nine-sliced rounded rectangle, white (tinted by the image colour) with its shading.
std::shared_ptr<Sprite> Box(const std::string& name, const BoxLook& look) {
    float r = look.radius * kSupersample;
    // Two corners and a little straight edge to stretch: radius 12 gives r = 24 and 56 pixels,
    // with 4 between borders of 26.
    int w = static_cast<int>(std::ceil(r * 2 + 8));
    // A gradient gets more rows, so that its steps stay fine when stretched: 112 instead of 56 for
    // radius 12.
    int h = look.gradient > 0 ? std::max(w, static_cast<int>(std::ceil(r * 2 + 64))) : w;
    float rim = look.rim * kSupersample;
    auto tex = Paint(name, w, h, [&](float x, float y) {
        Vector2 p(x - w * 0.5f, y - h * 0.5f);
        // The box ends a pixel before the texture's edge, leaving room for the faded outline.
        float d = RoundedBox(p, Vector2(w * 0.5f - 1, h * 0.5f - 1), r);
        float shade = 1.0f - look.gradient * (y / h);
        float inside = -d;
        // Full in the rim, then gone within a pixel around its inner edge: a rim of 3 pixels gives
        // 1 at depth 2.5, 0.5 at 3 and 0 at 3.5.
        float rimBlend = rim > 0 ? Mathf::Clamp01(rim + 0.5f - inside) : 0.0f;
        float k = shade * (look.bodyShade + (look.rimShade - look.bodyShade) * rimBlend);
        return Rgba{k, k, k, Coverage(d)};
    });
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    s->region = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    // The border takes in the whole corner and its margin, so that slicing stretches straight
    // edges and not the curve.
    float b = std::ceil(r + 2);
    s->border = {b, b, b, b};
    s->pixelsPerUnit = kSupersample;
    // In reference units, unlike r, which is in texture pixels.
    s->cornerRadius = look.radius;
    s->solid = true;
    return s;
}

/// The bounds of a texture's texels that are not fully transparent, grown by a texel for the
/// filtering, as fractions (x, y from the bottom-left); the whole texture when it has no pixels.
Vector4 VisiblePart(const Texture& t) {
    const int w = t.width, h = t.height;
    if (w <= 0 || h <= 0 || t.pixels.size() < static_cast<size_t>(w) * h * 4) return {0, 0, 1, 1};
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (t.pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // No visible texel was found, so the part is empty.
    if (x1 < 0) return {0, 0, 0, 0};
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    // One step makes the inclusive end exclusive and one more adds the margin: columns 3 to 5 of
    // 10 become 2 to 7, a start of 0.2 and a width of 0.5.
    x1 = std::min(w, x1 + 2);
    y1 = std::min(h, y1 + 2);
    // Rows count from the top in the texture, from the bottom in the fractions.
    return {static_cast<float>(x0) / w, static_cast<float>(h - y1) / h, static_cast<float>(x1 - x0) / w,
            static_cast<float>(y1 - y0) / h};
}

std::shared_ptr<Sprite> Whole(const std::string& name, std::shared_ptr<Texture> tex, float ppu, float border = 0) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::move(tex);
    // Read through s->texture because tex has been moved from. The texture must not be null.
    s->region = {0, 0, static_cast<float>(s->texture->width), static_cast<float>(s->texture->height)};
    s->border = {border, border, border, border};
    s->pixelsPerUnit = ppu;
    s->visible = VisiblePart(*s->texture);
    return s;
}

/// A 128-pixel icon from a distance function over -1..1 (y up); `shadeFn` may darken parts.
std::shared_ptr<Sprite> Icon(const std::string& name, const std::function<float(Vector2)>& dist,
                             const std::function<float(Vector2)>& shadeFn = nullptr) {
    const int n = 128;
    // The size of a pixel in icon space, 2 / 128. Dividing a distance by it gives the pixels that
    // Coverage expects.
    const float px = 2.0f / n;
    auto tex = Paint(name, n, n, [&](float x, float y) {
        Vector2 p(x / n * 2 - 1, 1 - y / n * 2);
        float d = dist(p) / px;
        float k = shadeFn ? shadeFn(p) : 1.0f;
        return Rgba{k, k, k, Coverage(d)};
    });
    return Whole(name, tex, kSupersample);
}

// A radius of 0.9 and a half width of 0.08 cover 0.82 to 0.98.
float Ring(Vector2 p, float radius, float halfWidth) { return std::fabs(glm::length(p) - radius) - halfWidth; }

float Chevron(Vector2 p, Vector2 a, Vector2 tip, Vector2 b, float halfWidth) {
    // The smaller distance joins two shapes; both strokes share the tip and its round cap.
    return std::min(Segment(p, a, tip, halfWidth), Segment(p, tip, b, halfWidth));
}

float Star(Vector2 p, float outer, float inner) {
    // Signed distance to the star's outline: inside if within the polygon of 10 points.
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top and turns by 36 degrees a point, alternating tips and notches.
        float a = Mathf::PI / 2 + i * Mathf::PI / 5;
        float r = (i % 2 == 0) ? outer : inner;
        pts.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, which closes the outline.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        Vector2 a = pts[j], b = pts[i];
        d = std::min(d, Segment(p, a, b, 0));
        // Each edge crossed by a ray to the right flips the side, so an odd count means inside.
        // The first test also skips level edges, which would divide by zero.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

std::shared_ptr<Sprite> Generate(const std::string& name) {
    // Boxes take their looks from the style when they are made; the cached sprite does not follow
    // later style changes.
    const UiStyle& st = UiStyle::Get();
    if (name == "white") {
        auto s = Whole(name, Texture::Solid(4, 4, 255, 255, 255, 255), 1);
        s->solid = true;
        return s;
    }
    if (name == "rounded") return Box(name, {st.roundedRadius});
    if (name == "rounded_small") return Box(name, {st.roundedSmallRadius});
    if (name == "rounded_large") return Box(name, {st.roundedLargeRadius});
    // Pills: the radius is larger than any bar, so the slicing always shrinks it to half the height.
    if (name == "pill") return Box(name, {48});
    if (name == "button") return Box(name, {st.buttonRadius, st.buttonGradient, st.buttonRim, st.buttonRimShade, 1});
    if (name == "button_pill") return Box(name, {36, st.buttonGradient, st.buttonRim, st.buttonRimShade, 1});
    if (name == "panel") return Box(name, {st.panelRadius, st.panelGradient, 0, 1, 1});
    // The body at half brightness under a full-bright rim of 1.5 units reads as a dark field with
    // a light outline.
    if (name == "field") return Box(name, {10, 0, 1.5f, 1.0f, 0.5f});
    // Round shapes: their edges fade out within half a texel (1/128 of the radius) of the line.
    auto round = [](std::shared_ptr<Sprite> s, float hole = 0) {
        s->shape = Sprite::Shape::Round;
        s->hole = hole;
        // A shape with a hole is not solid.
        s->solid = hole == 0;
        return s;
    };
    if (name == "circle") return round(Icon(name, [](Vector2 p) { return glm::length(p) - 0.98f; }));
    // The ring's inner edge lies at 0.9 - 0.08 = 0.82. The hole is a little smaller, so that it
    // leaves out the edge's fade.
    if (name == "ring") return round(Icon(name, [](Vector2 p) { return Ring(p, 0.9f, 0.08f); }), 0.81f);
    if (name == "knob")
        return round(Icon(
            name, [](Vector2 p) { return glm::length(p) - 0.98f; },
            [](Vector2 p) {
                float r = glm::length(p);
                float rim = Mathf::Clamp01((r - 0.86f) / 0.04f);
                // Light falls off from a spot at the upper left by up to 16 percent, and the rim
                // darkens the result by 30 percent from radius 0.9 outwards.
                float light = 1.0f - 0.16f * Mathf::Clamp01(glm::length(p - Vector2(-0.25f, 0.35f)));
                return light * (1 - 0.3f * rim);
            }));
    if (name == "vignette") {
        const int n = 256;
        auto tex = Paint(name, n, n, [&](float x, float y) {
            Vector2 p(x / n * 2 - 1, y / n * 2 - 1);
            // Scaled so that the corners are at 1. The middle of a side is at 0.707, which gives t
            // = 0.55 and an alpha of 0.30; the centre stays clear.
            float r = glm::length(p) / std::sqrt(2.0f);
            float t = Mathf::Clamp01((r - 0.35f) / 0.65f);
            return Rgba{1, 1, 1, t * t};
        });
        return Whole(name, tex, 1);
    }
    if (name == "gradient") {
        // Opaque at the top, fading to clear at the bottom.
        auto tex = Paint(name, 4, 64, [](float, float y) { return Rgba{1, 1, 1, 1 - y / 64}; });
        return Whole(name, tex, 1);
    }
    // Half the stroke width shared by the line icons: 0.11 of 64 pixels, so strokes are about 14
    // pixels wide.
    const float w = 0.11f;
    if (name == "icon_play")
        return Icon(name, [](Vector2 p) { return Convex(p, {{-0.45f, -0.62f}, {0.65f, 0}, {-0.45f, 0.62f}}) - 0.04f; });
    if (name == "icon_pause")
        return Icon(name, [](Vector2 p) {
            return std::min(RoundedBox(p - Vector2(-0.3f, 0), {0.16f, 0.6f}, 0.06f),
                            RoundedBox(p - Vector2(0.3f, 0), {0.16f, 0.6f}, 0.06f));
        });
    if (name == "icon_close")
        return Icon(name, [w](Vector2 p) {
            return std::min(Segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, w),
                            Segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, w));
        });
    if (name == "icon_back")
        return Icon(name, [w](Vector2 p) { return Chevron(p, {0.25f, 0.6f}, {-0.35f, 0}, {0.25f, -0.6f}, w); });
    if (name == "icon_next")
        return Icon(name, [w](Vector2 p) { return Chevron(p, {-0.25f, 0.6f}, {0.35f, 0}, {-0.25f, -0.6f}, w); });
    if (name == "icon_up")
        return Icon(name, [w](Vector2 p) { return Chevron(p, {-0.6f, -0.25f}, {0, 0.35f}, {0.6f, -0.25f}, w); });
    if (name == "icon_down")
        return Icon(name, [w](Vector2 p) { return Chevron(p, {-0.6f, 0.25f}, {0, -0.35f}, {0.6f, 0.25f}, w); });
    if (name == "icon_home")
        return Icon(name, [](Vector2 p) {
            float roof = Convex(p, {{-0.8f, 0.05f}, {0.8f, 0.05f}, {0, 0.75f}});
            float body = RoundedBox(p - Vector2(0, -0.35f), {0.5f, 0.42f}, 0.05f);
            float door = RoundedBox(p - Vector2(0, -0.5f), {0.14f, 0.28f}, 0.03f);
            // Taking the larger of a shape and a negated one cuts the second out. The door reaches
            // down to -0.78, past the body's -0.77, so it is open at the bottom.
            return std::max(std::min(roof, body), -door);
        });
    if (name == "icon_restart")
        return Icon(name, [w](Vector2 p) {
            float a = std::atan2(p.y, p.x);
            float arc = Ring(p, 0.55f, w);
            // Leave a gap at the upper right, where the arrow head sits.
            if (a > 0.1f && a < 1.1f) arc = std::max(arc, 0.05f);
            // The points must stay counter-clockwise for Convex.
            float head = Convex(p, {{0.25f, 0.72f}, {0.62f, 0.25f}, {0.78f, 0.78f}});
            return std::min(arc, head);
        });
    if (name == "icon_gear")
        return Icon(name, [](Vector2 p) {
            float a = std::atan2(p.y, p.x);
            // The cosine peaks eight times a turn, so the outline steps between 0.8 and 0.62 for
            // eight teeth.
            float tooth = std::cos(a * 8) > 0.35f ? 0.8f : 0.62f;
            float outer = glm::length(p) - tooth;
            float hole = 0.25f - glm::length(p);
            return std::max(outer, hole);
        });
    if (name == "icon_coin")
        return Icon(
            name, [](Vector2 p) { return glm::length(p) - 0.9f; },
            [](Vector2 p) {
                float r = glm::length(p);
                // A darker band drawn by shade alone; the coin stays opaque there.
                return (r > 0.62f && r < 0.72f) ? 0.78f : 1.0f;
            });
    if (name == "icon_lock")
        return Icon(name, [w](Vector2 p) {
            float body = RoundedBox(p - Vector2(0, -0.3f), {0.55f, 0.42f}, 0.1f);
            // Half a ring above, two straight legs at x = 0.32 and -0.32 below it.
            float shackle = p.y > 0.1f ? Ring(p - Vector2(0, 0.2f), 0.32f, w) : std::fabs(std::fabs(p.x) - 0.32f) - w;
            // The legs end here, hidden by the body, whose top is at 0.12.
            if (p.y < -0.1f) shackle = 1;
            return std::min(body, shackle);
        });
    if (name == "icon_star") return Icon(name, [](Vector2 p) { return Star(p, 0.92f, 0.4f); });
    if (name == "icon_check")
        return Icon(name, [](Vector2 p) { return Chevron(p, {-0.6f, 0.02f}, {-0.18f, -0.42f}, {0.62f, 0.5f}, 0.13f); });
    if (name == "icon_plus")
        return Icon(name, [w](Vector2 p) {
            return std::min(Segment(p, {-0.6f, 0}, {0.6f, 0}, w), Segment(p, {0, -0.6f}, {0, 0.6f}, w));
        });
    if (name == "icon_minus") return Icon(name, [w](Vector2 p) { return Segment(p, {-0.6f, 0}, {0.6f, 0}, w); });
    if (name == "icon_crosshair")
        return Icon(name, [](Vector2 p) {
            float d = Ring(p, 0.55f, 0.06f);
            d = std::min(d, Segment(p, {0, 0.4f}, {0, 0.92f}, 0.06f));
            d = std::min(d, Segment(p, {0, -0.4f}, {0, -0.92f}, 0.06f));
            d = std::min(d, Segment(p, {0.4f, 0}, {0.92f, 0}, 0.06f));
            d = std::min(d, Segment(p, {-0.4f, 0}, {-0.92f, 0}, 0.06f));
            return std::min(d, glm::length(p) - 0.09f);
        });
    // Not a built-in name: Get goes on to look for a file.
    return nullptr;
}

std::shared_ptr<Sprite> LoadFile(const std::string& name) {
    // The name becomes part of a path, so it is checked before the path is built.
    if (!IsAssetName(name)) return nullptr;
    std::string path = SceneFiles::AssetsRoot() + "/ui/sprites/" + name + ".png";
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, which the copy below relies on; n receives the
    // file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return nullptr;
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = w;
    tex->height = h;
    tex->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    auto s = Whole(name, tex, 1);
    auto& files = UiStyle::Get().spriteFiles;
    // Without a style entry the sprite keeps no border and one pixel per unit.
    if (auto it = files.find(name); it != files.end()) {
        s->border = it->second.border;
        s->pixelsPerUnit = it->second.pixelsPerUnit;
    }
    return s;
}

struct SpriteCache {
    std::mutex mutex;
    // Signalled when a name leaves `making`, whether or not a sprite came of it.
    std::condition_variable made;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    // Names some thread is making now: others wait for that one rather than make it again.
    std::set<std::string> making;
};
SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

// The names that MakeGenerated makes ahead. They must match the branches of Generate; a built-in
// name left out here is still made on demand.
const char* const kGenerated[] = {
    "white",     "rounded",      "rounded_small", "rounded_large", "pill",      "button",    "button_pill",
    "panel",     "field",        "circle",        "ring",          "knob",      "vignette",  "gradient",
    "icon_play", "icon_pause",   "icon_close",    "icon_back",     "icon_next", "icon_up",   "icon_down",
    "icon_home", "icon_restart", "icon_gear",     "icon_coin",     "icon_lock", "icon_star", "icon_check",
    "icon_plus", "icon_minus",   "icon_crosshair"};

}

Vector2 Sprite::UV(float fx, float fy) const {
    // Without a usable texture the fractions map onto a whole one.
    if (!texture || texture->width == 0 || texture->height == 0) return {fx, 1 - fy};
    // The region counts texels from the top and fy from the bottom: in a region that fills the
    // texture, fy = 0 gives v = 1.
    return {(region.x + fx * region.z) / texture->width, (region.y + (1 - fy) * region.w) / texture->height};
}

std::shared_ptr<Sprite> Sprite::Get(const std::string& name) {
    SpriteCache& cache = Cache();
    std::unique_lock lock(cache.mutex);
    // Checked again after each wake, since the signal may be for another name. If the other
    // thread's attempt failed, this one tries for itself.
    for (;;) {
        if (auto it = cache.sprites.find(name); it != cache.sprites.end()) return it->second;
        if (!cache.making.count(name)) break;
        cache.made.wait(lock);
    }
    cache.making.insert(name);
    // Drawing and reading run without the lock, so that other names are not held up.
    lock.unlock();
    std::shared_ptr<Sprite> s = Generate(name);
    if (!s) s = LoadFile(name);
    lock.lock();
    // Removed on failure too, or the waiting threads would never go on.
    cache.making.erase(name);
    cache.made.notify_all();
    // A failure is not remembered, so a later Get tries again.
    if (!s) return nullptr;
    // If Register stored this name in the meantime, emplace keeps that sprite and it is the one
    // returned.
    return cache.sprites.emplace(name, std::move(s)).first->second;
}

void Sprite::MakeGenerated() {
    for (const char* name : kGenerated) Get(name);
}

void Sprite::Register(const std::string& name, std::shared_ptr<Sprite> sprite) {
    sprite->name = name;
    std::lock_guard lock(Cache().mutex);
    // Replaces what the name held; those who already have the old sprite keep it. The sprite must
    // not be null.
    Cache().sprites[name] = std::move(sprite);
}
