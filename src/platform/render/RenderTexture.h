#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Texture.h"

/// An image a camera draws into (the mini-map). Its colour is a Texture the UI can show; the
/// pixels live on the GPU only, so headless runs keep just the name and size.
class RenderTexture {
public:
    RenderTexture(std::string name, int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// The colour image, for UI images and materials.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    /// Creates (or resizes) the render texture of that name; the same name gives the same object.
    static std::shared_ptr<RenderTexture> Create(const std::string& name, int width, int height);
    /// The render texture of that name, or null.
    static std::shared_ptr<RenderTexture> Find(const std::string& name);

    /// Engine-internal: the renderer's framebuffer and depth buffer.
    std::shared_ptr<GpuCopy> gpu;

private:
    std::string name_;
    int width_, height_;
    std::shared_ptr<Texture> texture_;
};

template <class T>
struct AssetLoader;

/// Render textures by name; an unknown name creates one of 256x256.
template <>
struct AssetLoader<RenderTexture> {
    static std::shared_ptr<RenderTexture> Load(const std::string& name);
    static std::string Name(const RenderTexture& t) { return t.name(); }
};
