#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// An RGBA8 image in memory, rows from the top. The renderer uploads it on first use and again
/// whenever `version` changes.
class Texture {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    /// Bumped by whoever edits the pixels (a font atlas that grows, a generated image).
    uint32_t version = 1;
    bool filterLinear = true;
    bool repeat = false;

    /// Engine-internal: the renderer's handle and the version it holds.
    uint32_t gpuId = 0;
    uint32_t gpuVersion = 0;

    static std::shared_ptr<Texture> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    /// Set by the renderer so that destroying a texture frees its GPU copy.
    static inline void (*onDestroy)(uint32_t gpuId) = nullptr;
    Texture() = default;
    Texture(const Texture&) = delete;
    ~Texture();
};
