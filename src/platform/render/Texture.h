#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GpuCopy.h"

/// An RGBA8 image in memory, rows from the top, or one of a single 8-bit channel (`channels` 1:
/// a font's coverage, a quarter of the memory here and in the driver; shaders read it as red, and
/// it goes up as it is: no stretching, no mipmaps). The renderer uploads it on first use and
/// again whenever `version` changes.
class Texture {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * channels
    int channels = 4;
    /// Bumped by whoever edits the pixels (a font atlas that grows, a generated image).
    uint32_t version = 1;
    bool filterLinear = true;
    bool repeat = false;
    /// Smaller copies for distant, minified use (world textures); off for UI images and fonts.
    bool mipmaps = false;

    /// Engine-internal: the renderer's copy. A render texture's colour has no pixels here: it
    /// lives on the GPU only.
    std::shared_ptr<GpuCopy> gpu;

    static std::shared_ptr<Texture> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    /// Reads a PNG (or any format stb_image knows) into RGBA8, top row first; null on failure,
    /// with the reason in `error`.
    static std::shared_ptr<Texture> LoadFile(const std::string& path, std::string* error = nullptr);
    /// The next smaller copy of an RGBA8 image for its mipmap chain: half the size in each
    /// direction, rounded down (a side of 1 stays 1), each pixel the rounded average of the 2x2
    /// block it covers (2x1 or 1x2 along a side of 1).
    static std::vector<uint8_t> HalfSize(const uint8_t* rgba, int width, int height, int& halfWidth, int& halfHeight);
    /// Rounds each side up to a power of two (a side of 0 or 1 becomes 1); true when either changed.
    static bool RoundUpToPowerOfTwo(int& width, int& height);
    /// An RGBA8 image stretched to newWidth x newHeight: each new pixel the bilinear blend of the
    /// four old pixels around the point its centre maps to. With `wrap` the blend reaches across
    /// the edges to the opposite side, as a repeating texture is sampled; without it edges clamp.
    static std::vector<uint8_t> Resample(const uint8_t* rgba, int width, int height, int newWidth, int newHeight,
                                         bool wrap);
    /// Writes RGBA8 pixels (top row first) as a PNG.
    static bool WritePNG(const std::string& path, int width, int height, const uint8_t* rgba);
    /// Makes a texture built in code loadable by name (scene fields, materials, the UI).
    static void Register(const std::string& name, std::shared_ptr<Texture> texture);

    Texture() = default;
    Texture(const Texture&) = delete;
    ~Texture();
};

template <class T>
struct AssetLoader;

/// Textures by name: registered ones, the built-ins "white", "black", "grey", "normal",
/// "checker" and "particle" (a soft disc), render textures by their name, then
/// assets/textures/NAME.png. Loaded files are kept, so one name gives one texture.
template <>
struct AssetLoader<Texture> {
    static std::shared_ptr<Texture> Load(const std::string& name);
    static std::string Name(const Texture& t) { return t.name; }
};
