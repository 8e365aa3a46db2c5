/*
 * Turns the engine's meshes, textures and render textures into GL objects and keeps them in step
 * with their owners. TextureFor, MeshFor and TargetFor each fetch the owner's Copy through Mine,
 * create the GL names it lacks and send data again when what the Copy recorded (a version, or a
 * size for targets) no longer matches. A Copy that dies puts its names into the shared Releases
 * lists, which FreeReleased empties while a context is current. The destructor frees the copies
 * still held elsewhere, so owners may outlive the renderer.
 */
#include "platform/render/GL.h"

#include "platform/render/GpuResources.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

// The GL objects that owners let go of, freed at the next frame (their destructors may run
// where no context is current).
struct GpuResources::Releases {
    std::vector<GLuint> textures, buffers, arrays, framebuffers, renderbuffers;
};

// One copy of any kind; the objects it does not use stay 0.
struct GpuResources::Copy final : GpuCopy {
    // The generation_ of the GpuResources that made the copy. Generations start at 1, so 0 matches
    // no renderer and marks a copy as empty.
    uint64_t maker = 0;
    // Weak, so that a copy outliving its renderer finds the lists gone instead of keeping them
    // alive.
    std::weak_ptr<Releases> releases;
    // A texture uses only the first, a mesh the array and its two buffers, a render texture the
    // framebuffer and depth; its colour image sits in the copy of its own Texture.
    GLuint texture = 0, array = 0, vertices = 0, indices = 0, framebuffer = 0, depth = 0;
    uint32_t version = 0;
    // The size TargetFor last gave the depth buffer and colour image; textures and meshes go by
    // version instead.
    int width = 0, height = 0;

    ~Copy() override {
        auto r = releases.lock();
        // Without lists there is nothing to hand back: FreeNow has already deleted the names and
        // let go of the lists.
        if (!r) return;
        auto add = [](std::vector<GLuint>& to, GLuint name) {
            if (name) to.push_back(name);
        };
        add(r->textures, texture);
        add(r->arrays, array);
        add(r->buffers, vertices);
        add(r->buffers, indices);
        add(r->framebuffers, framebuffer);
        add(r->renderbuffers, depth);
    }
    // Frees its objects now: the renderer is going.
    void FreeNow() {
        if (texture) glDeleteTextures(1, &texture);
        if (array) glDeleteVertexArrays(1, &array);
        if (vertices) glDeleteBuffers(1, &vertices);
        if (indices) glDeleteBuffers(1, &indices);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
        texture = array = vertices = indices = framebuffer = depth = 0;
        // With maker 0, Mine replaces this copy when the next renderer meets it in an owner's
        // slot.
        maker = 0;
        releases.reset();
    }
};

namespace {
std::atomic<uint64_t> nextGeneration{1};

// Rounds to the nearest level after clamping: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut
// to 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
}

GpuResources::GpuResources() : generation_(nextGeneration++), releases_(std::make_shared<Releases>()) {
    // 4x4 rather than 1x1: a single-level texture is a sampler state of its own too.
    worldWhite_ = Texture::Solid(4, 4, 255, 255, 255, 255);
    worldWhite_->name = "world_white";
    // These flags are read only while uploading, so they are set before TextureFor first sees the
    // texture.
    worldWhite_->repeat = true;
    worldWhite_->mipmaps = true;
    flatWhite_ = Texture::Solid(4, 4, 255, 255, 255, 255);
    flatWhite_->name = "flat_white";
}

GpuResources::~GpuResources() {
    // Owners hold the copies and may live on, so each one still alive is emptied here; those
    // already gone left their names in the lists, which the call below frees.
    for (auto& weak : live_)
        if (auto c = weak.lock()) c->FreeNow();
    FreeReleased();
}

void GpuResources::FreeReleased() {
    Releases& r = *releases_;
    if (!r.textures.empty()) glDeleteTextures(static_cast<GLsizei>(r.textures.size()), r.textures.data());
    if (!r.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(r.buffers.size()), r.buffers.data());
    if (!r.arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(r.arrays.size()), r.arrays.data());
    if (!r.framebuffers.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(r.framebuffers.size()), r.framebuffers.data());
    if (!r.renderbuffers.empty())
        glDeleteRenderbuffers(static_cast<GLsizei>(r.renderbuffers.size()), r.renderbuffers.data());
    // Clears the lists but keeps the same Releases object, which the living copies point to.
    r = {};
    // The list of copies to free at the end drops the gone ones once it has doubled.
    if (live_.size() > 2 * prunedAt_ + 64) {
        live_.erase(std::remove_if(live_.begin(), live_.end(), [](auto& w) { return w.expired(); }), live_.end());
        // The next sweep waits for twice this many and 64 more: with 100 left it comes once the
        // list passes 264, so the cost of sweeping stays small for each copy made.
        prunedAt_ = live_.size();
    }
}

// Every copy in a slot is a Copy (GpuCopy is the engine's own); one another renderer made, or one
// left empty by a renderer that went, is replaced.
GpuResources::Copy& GpuResources::Mine(std::shared_ptr<GpuCopy>& slot) {
    auto* c = static_cast<Copy*>(slot.get());
    if (c && c->maker == generation_) return *c;
    auto fresh = std::make_shared<Copy>();
    fresh->maker = generation_;
    fresh->releases = releases_;
    live_.push_back(fresh);
    // Drops the slot's hold on the old copy. If that was the last one, its destructor queues the
    // names with the renderer that made them, not with this one.
    slot = fresh;
    return *fresh;
}

unsigned GpuResources::TextureFor(Texture* t, bool world) {
    Texture& fallback = world ? *worldWhite_ : *flatWhite_;
    if (!t) t = &fallback;
    // No pixels means the image can exist only on the GPU, as one drawn into through TargetFor
    // does. It is usable only if this renderer made it; otherwise the white stands in, and the 0
    // for a white without pixels ends the recursion.
    if (t->pixels.empty()) {
        auto* c = static_cast<Copy*>(t->gpu.get());
        if (c && c->maker == generation_ && c->texture) return c->texture;
        return t == &fallback ? 0 : TextureFor(&fallback, world);
    }
    Copy& c = Mine(t->gpu);
    if (!c.texture) {
        glGenTextures(1, &c.texture);
        c.version = 0;
    }
    // An unchanged texture is returned without being bound, so the caller binds the result itself.
    if (c.version != t->version) {
        glBindTexture(GL_TEXTURE_2D, c.texture);
        // Rows are tightly packed. At GL's default alignment of 4, a one-channel image 5 texels
        // wide would be read in steps of 8 bytes instead of 5.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A software driver builds another variant of each program for a texture whose sides
        // are not powers of two, so filtered images go up stretched to the next power of two
        // (their coordinates run 0..1 either way); nearest-filtered ones keep their pixels.
        int width = t->width, height = t->height;
        // Declared outside the branch because pixels may point into it until the last level is
        // uploaded.
        std::vector<uint8_t> stretched;
        const uint8_t* pixels = t->pixels.data();
        bool single = t->channels == 1;
        if (!single && t->filterLinear && Texture::RoundUpToPowerOfTwo(width, height)) {
            stretched = Texture::Resample(pixels, t->width, t->height, width, height, t->repeat);
            pixels = stretched.data();
        }
        if (single)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // One-channel images get no smaller levels; the copying below counts four bytes a texel.
        bool mipmaps = t->mipmaps && !single;
        GLint mag = t->filterLinear ? GL_LINEAR : GL_NEAREST;
        GLint min = mipmaps ? (t->filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
        // The smaller copies are made here rather than by glGenerateMipmap: a software
        // driver compiles shaders of its own for that, a stall in a level's first frame.
        if (mipmaps) {
            std::vector<uint8_t> level(pixels, pixels + static_cast<size_t>(width) * height * 4);
            // Runs until both sides are 1, since GL treats a texture with a mipmap filter as
            // incomplete if a level is missing. A 4x4 image needs levels 1 (2x2) and 2 (1x1).
            for (int w = width, h = height, i = 1; w > 1 || h > 1; ++i) {
                int hw, hh;
                level = Texture::HalfSize(level.data(), w, h, hw, hh);
                w = hw;
                h = hh;
                glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
            }
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        c.version = t->version;
    }
    return c.texture;
}

// Each pointer call records the array buffer bound at that moment, so both the vertex array and
// its buffer must be bound first. Attributes 4..7 get no pointer here: the drawing code must aim
// them at its instance data.
void SetMeshVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    glEnableVertexAttribArray(3);
    // Normalised, so the shader sees bytes 0..255 as 0..1.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, color));
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
    }
}

void MakeColourImage(int w, int h) {
#ifdef __EMSCRIPTEN__
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
#endif
}

unsigned GpuResources::MeshFor(Mesh& m) {
    Copy& g = Mine(m.gpu);
    if (!g.array) {
        glGenVertexArrays(1, &g.array);
        glGenBuffers(1, &g.vertices);
        glGenBuffers(1, &g.indices);
        glBindVertexArray(g.array);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
        // The index buffer binding is part of the vertex array's state, so it is made while the
        // array is bound; callers then need only bind the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
        SetMeshVertexLayout();
        glBindVertexArray(0);
        g.version = 0;
    }
    if (g.version != m.version) {
        // Positions set the vertex count, and shorter lists are filled with defaults: with 4
        // positions and 2 normals, vertices 2 and 3 point up.
        std::vector<MeshVertex> v(m.positions.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const Vector3& p = m.positions[i];
            Vector3 n = i < m.normals.size() ? m.normals[i] : Vec3::up;
            Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2(0, 0);
            Color c = i < m.colors.size() ? m.colors[i] : Color{};
            v[i] = {
                {p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
        }
        // Binding an index buffer changes whichever vertex array is bound, so any other mesh's
        // array is let go first. The mesh's own array still names the same buffers, and needs no
        // new layout after their contents are replaced.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
        glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(MeshVertex), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(), GL_STATIC_DRAW);
        g.version = m.version;
    }
    return g.array;
}

unsigned GpuResources::TargetFor(RenderTexture& rt) {
    Copy& target = Mine(rt.gpu);
    // Returns without binding, while the path below leaves the framebuffer bound; callers should
    // not count on either.
    if (target.framebuffer && target.width == rt.width() && target.height == rt.height()) return target.framebuffer;
    Texture& colourTexture = *rt.texture();
    // The colour image goes into its Texture's own copy, so TextureFor finds it there when the
    // result is sampled.
    Copy& colour = Mine(colourTexture.gpu);
    if (!colour.texture) glGenTextures(1, &colour.texture);
    colour.version = colourTexture.version;
    glBindTexture(GL_TEXTURE_2D, colour.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // On a resize the names are kept and only their storage is made anew, so the framebuffer
    // returned earlier stays the same one.
    if (!target.framebuffer) glGenFramebuffers(1, &target.framebuffer);
    if (!target.depth) glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    target.width = rt.width();
    target.height = rt.height();
    return target.framebuffer;
}
