/*
 * Hands out render textures by name from a table of weak pointers, so callers asking for one name
 * share one object while somebody holds it. Create and the asset loader both try Find first and
 * make a new object only on a miss.
 */
#include "platform/render/RenderTexture.h"

#include <map>

namespace {
// Weak, so that a render texture no camera or image uses any more goes away with its GPU memory.
std::map<std::string, std::weak_ptr<RenderTexture>>& Named() {
    static std::map<std::string, std::weak_ptr<RenderTexture>> named;
    return named;
}
}

RenderTexture::RenderTexture(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height), texture_(std::make_shared<Texture>()) {
    texture_->name = name_;
    texture_->width = width;
    texture_->height = height;
}

RenderTexture::~RenderTexture() = default;

std::shared_ptr<RenderTexture> RenderTexture::Create(const std::string& name, int width, int height) {
    // A live texture is resized in place, its Texture too, so those already holding it see the new
    // size.
    if (auto existing = Find(name)) {
        existing->width_ = width;
        existing->height_ = height;
        existing->texture_->width = width;
        existing->texture_->height = height;
        return existing;
    }
    auto rt = std::make_shared<RenderTexture>(name, width, height);
    // This also overwrites an expired entry, as nothing removes entries from the table.
    Named()[name] = rt;
    return rt;
}

std::shared_ptr<RenderTexture> RenderTexture::Find(const std::string& name) {
    auto it = Named().find(name);
    if (it == Named().end()) return nullptr;
    // An expired entry locks to null, the same answer as for an unknown name.
    return it->second.lock();
}

std::shared_ptr<RenderTexture> AssetLoader<RenderTexture>::Load(const std::string& name) {
    if (auto rt = RenderTexture::Find(name)) return rt;
    return RenderTexture::Create(name, 256, 256);
}
