#include "platform/render/Texture.h"

std::shared_ptr<Texture> Texture::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < t->pixels.size(); i += 4) {
        t->pixels[i] = r;
        t->pixels[i + 1] = g;
        t->pixels[i + 2] = b;
        t->pixels[i + 3] = a;
    }
    return t;
}

Texture::~Texture() {
    if (gpuId && onDestroy) onDestroy(gpuId);
}
