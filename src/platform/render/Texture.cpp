/*
 * Makes, loads, caches and rescales RGBA8 images in main memory. A lookup by name goes through one
 * map for the whole process, then the built-in images, then render textures, then a PNG under the
 * assets folder; built-ins and files enter the map on their way out, so later lookups share one
 * object. The scaling functions work on bare pixel arrays, know nothing of the map and leave their
 * input as it was. The map has no lock, so registering and loading must not overlap on different
 * threads.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/core/AssetName.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/render/RenderTexture.h"

namespace {
// Built on first use, so code that runs during static initialisation can already register
// textures. The map owns a share of each texture, which keeps it alive when nobody else uses it.
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}

// Null for any other name, which is what sends Load on to its next source. Each call builds a new
// image; sharing comes from the cache in Load.
std::shared_ptr<Texture> BuiltIn(const std::string& name) {
    std::shared_ptr<Texture> t;
    if (name == "white") {
        t = Texture::Solid(4, 4, 255, 255, 255, 255);
    } else if (name == "black") {
        t = Texture::Solid(4, 4, 0, 0, 0, 255);
    } else if (name == "grey") {
        t = Texture::Solid(4, 4, 128, 128, 128, 255);
    } else if (name == "normal") {
        // A normal map stores -1..1 as 0..255, so this is the direction (0, 0, 1) to within
        // rounding: a flat surface.
        t = Texture::Solid(4, 4, 128, 128, 255, 255);
    } else if (name == "checker") {
        t = Texture::Solid(64, 64, 255, 255, 255, 255);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Squares of 8 pixels: (0, 0) sums to 0 and gets 120, (8, 0) sums to 1 and gets
                // 200. With 8 squares a side, an even count, the pattern carries on unbroken where
                // the texture repeats.
                uint8_t v = ((x / 8 + y / 8) % 2) ? 200 : 120;
                uint8_t* p = &t->pixels[(static_cast<size_t>(y) * 64 + x) * 4];
                p[0] = p[1] = p[2] = v;
            }
        t->repeat = true;
        t->mipmaps = true;
    } else if (name == "particle") {
        const int n = 64;
        // White even where alpha is 0, so that filtering at the rim blends in no dark colour.
        t = Texture::Solid(n, n, 255, 255, 255, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres mapped to -1..1: x = 0 gives about -0.984 and x = 63 gives 0.984,
                // so the disc is symmetric.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Halfway out, d = 0.5 gives 0.25, stored as 64. The test for d >= 1 matters
                // because the square would grow again in the corners.
                float a = d >= 1 ? 0.0f : (1 - d) * (1 - d);
                t->pixels[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(a * 255 + 0.5f);
            }
    }
    if (t) t->name = name;
    return t;
}
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    // The cast comes first so that the whole product is worked out in size_t, not int.
    t->pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < t->pixels.size(); i += 4) {
        t->pixels[i] = r;
        t->pixels[i + 1] = g;
        t->pixels[i + 2] = b;
        t->pixels[i + 3] = a;
    }
    return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, n = 0;
    // stb keeps its flip setting per thread; make sure rows come top first whoever set it before.
    stbi_set_flip_vertically_on_load_thread(0);
    // The final 4 makes stb_image deliver four channels whatever the file holds, so the copy below
    // can count on w * h * 4 bytes; `n` gets the file's own channel count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = std::filesystem::path(path).stem().string();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return t;
}

bool Texture::WritePNG(const std::string& path, int width, int height, const uint8_t* rgba) {
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

void Texture::Register(const std::string& name, std::shared_ptr<Texture> texture) {
    // A texture that already has a name keeps it, even if that differs from the name it is found
    // by.
    if (texture && texture->name.empty()) texture->name = name;
    // Replaces an earlier entry; those who hold the old texture keep it. A null entry counts as
    // found in Load, which then returns null without trying its other sources.
    Cache()[name] = std::move(texture);
}

Texture::~Texture() = default;

std::shared_ptr<Texture> AssetLoader<Texture>::Load(const std::string& name) {
    auto& cache = Cache();
    // Looked up first, so a registered texture takes the place of a built-in or a file of the same
    // name.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Texture> t = BuiltIn(name);
    if (!t) {
        // Returned without being cached, so each Load asks for the render texture anew.
        if (auto rt = RenderTexture::Find(name)) return rt->texture();
    }
    if (!t) {
        if (!IsAssetName(name)) return nullptr;
        std::string path = SceneFiles::AssetsRoot() + "/textures/" + name + ".png";
        // The form that reports instead of throwing: a name from data may be too long for a path.
        std::error_code ec;
        // Failures are not cached: a file that appears later is found, at the price of a disk
        // check on each call for a missing one.
        if (!std::filesystem::exists(path, ec)) return nullptr;
        std::string error;
        t = Texture::LoadFile(path, &error);
        if (!t) {
            Debug::Log("Texture " + error);
            return nullptr;
        }
        // LoadFile named it after the file; the name asked for is the one it is cached under.
        t->name = name;
        t->repeat = true;
        t->mipmaps = true;
    }
    cache[name] = t;
    return t;
}

std::vector<uint8_t> Texture::HalfSize(const uint8_t* rgba, int width, int height, int& halfWidth, int& halfHeight) {
    halfWidth = std::max(1, width / 2);
    halfHeight = std::max(1, height / 2);
    std::vector<uint8_t> out(static_cast<size_t>(halfWidth) * halfHeight * 4);
    for (int y = 0; y < halfHeight; ++y) {
        // The clamps matter only for a side of 1, where both rows are row 0. A height of 5 gives 2
        // rows made from rows 0 to 3, and row 4 is left out.
        int y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
        for (int x = 0; x < halfWidth; ++x) {
            int x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
            const uint8_t* p[4] = {
                rgba + (static_cast<size_t>(y0) * width + x0) * 4, rgba + (static_cast<size_t>(y0) * width + x1) * 4,
                rgba + (static_cast<size_t>(y1) * width + x0) * 4, rgba + (static_cast<size_t>(y1) * width + x1) * 4};
            uint8_t* o = &out[(static_cast<size_t>(y) * halfWidth + x) * 4];
            // Adding 2 before dividing by 4 rounds to nearest: 10, 10, 11, 11 sum to 42 and give
            // 11 rather than 10.
            for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
        }
    }
    return out;
}

bool Texture::RoundUpToPowerOfTwo(int& width, int& height) {
    // The smallest power of two not below n: 300 gives 512, 256 stays. n may be at most 2^30, the
    // largest power of two an int holds.
    auto up = [](int n) {
        int p = 1;
        while (p < n) p *= 2;
        return p;
    };
    int w = up(width), h = up(height);
    bool changed = w != width || h != height;
    width = w;
    height = h;
    return changed;
}

std::vector<uint8_t> Texture::Resample(const uint8_t* rgba, int width, int height, int newWidth, int newHeight,
                                       bool wrap) {
    std::vector<uint8_t> out(static_cast<size_t>(newWidth) * newHeight * 4);
    // The two source pixels either side of a centre's position along one axis, and the blend.
    struct Tap {
        int a, b;
        float t;
    };
    // Worked out once per column and once per row, so the pixel loop only looks them up.
    auto taps = [wrap](int from, int to) {
        std::vector<Tap> v(static_cast<size_t>(to));
        for (int i = 0; i < to; ++i) {
            // Maps centre to centre. From 2 pixels to 4, i = 0 gives s = -0.25, so a = -1, b = 0
            // and t = 0.75; wrapping turns a into 1, clamping into 0.
            float s = (i + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f;
            float f = std::floor(s);
            int a = static_cast<int>(f), b = a + 1;
            if (wrap) {
                // % keeps the sign of a negative left side, hence the added `from` and the second
                // %.
                a = (a % from + from) % from;
                b = (b % from + from) % from;
            } else {
                a = std::clamp(a, 0, from - 1);
                b = std::clamp(b, 0, from - 1);
            }
            v[static_cast<size_t>(i)] = {a, b, s - f};
        }
        return v;
    };
    std::vector<Tap> xs = taps(width, newWidth), ys = taps(height, newHeight);
    for (int y = 0; y < newHeight; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        const uint8_t* r0 = rgba + static_cast<size_t>(ty.a) * width * 4;
        const uint8_t* r1 = rgba + static_cast<size_t>(ty.b) * width * 4;
        for (int x = 0; x < newWidth; ++x) {
            const Tap& tx = xs[static_cast<size_t>(x)];
            uint8_t* o = &out[(static_cast<size_t>(y) * newWidth + x) * 4];
            for (int c = 0; c < 4; ++c) {
                float top = r0[tx.a * 4 + c] + (r0[tx.b * 4 + c] - r0[tx.a * 4 + c]) * tx.t;
                float bottom = r1[tx.a * 4 + c] + (r1[tx.b * 4 + c] - r1[tx.a * 4 + c]) * tx.t;
                // A blend of bytes with weights from 0 to 1 stays within 0..255, so the cast loses
                // nothing.
                o[c] = static_cast<uint8_t>(std::lround(top + (bottom - top) * ty.t));
            }
        }
    }
    return out;
}
