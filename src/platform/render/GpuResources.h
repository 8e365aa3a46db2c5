#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class Mesh;
class Texture;
class RenderTexture;
class GpuCopy;

/// One vertex of a mesh's GPU copy.
struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

/// Points attributes 0..3 of the bound vertex array at MeshVertex fields of the bound array
/// buffer and makes 4..7 (the instance matrix) advance once an instance. A driver compiles its
/// vertex fetch for the layout, so whatever draws the world's programs sets it up here.
void SetMeshVertexLayout();

/// Makes the bound texture an image of w x h that the world or a frame is drawn into. On the
/// desktop its texels are laid out blue first, as the window's are: a software rasteriser copies
/// and scales such an image into the window on its fast integer path (about half the cost of the
/// general one), and builds its programs for the layout of the image they draw into, so whatever
/// draws the world's programs makes its image here. OpenGL ES knows no such layout.
void MakeColourImage(int w, int h);

/// The GPU copies of meshes, textures and render textures: made on first use, updated when the
/// owner's version changes, and freed when the owner lets go of its copy (at the next
/// FreeReleased) or when this goes, whichever comes first. Needs the GL context current.
class GpuResources {
public:
    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;

    /// Frees the GL objects of copies whose owners were destroyed since the last call.
    void FreeReleased();
    /// The GL texture for `t`, uploaded first if it is new or changed. Without a texture (or
    /// pixels, and no GPU image): the world's white (repeating, mipmapped: sampled as world
    /// textures are) or the flat white (the UI's and sprites'). A software driver builds a
    /// program variant for each sampler state a draw binds, so a white with a state of its own
    /// would cost a variant of every program it is drawn with.
    unsigned TextureFor(Texture* t, bool world);
    /// The vertex array of `m` (attributes 0..3: position, normal, uv, colour; 4..7 the instance
    /// matrix, one a draw instance), uploaded first if it is new or changed.
    unsigned MeshFor(Mesh& m);
    /// The framebuffer drawing into `rt`'s colour with a depth buffer of its own, made or resized
    /// to its size first.
    unsigned TargetFor(RenderTexture& rt);

    struct Releases;
    struct Copy;

private:
    Copy& Mine(std::shared_ptr<GpuCopy>& slot);
    uint64_t generation_;
    std::shared_ptr<Releases> releases_;
    std::vector<std::weak_ptr<Copy>> live_;
    size_t prunedAt_ = 0;
    std::shared_ptr<Texture> worldWhite_, flatWhite_;
};
