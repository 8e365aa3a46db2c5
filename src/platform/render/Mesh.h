#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/render/Bounds.h"
#include "platform/render/GpuCopy.h"

/// Triangles with per-vertex positions, normals, uvs and colours, in an object's local space.
/// Front faces: for each triangle (a, b, c), cross(b - a, c - a) points out of the surface,
/// which reads clockwise when seen from the front in our left-handed world.
class Mesh {
public:
    /// A range of `indices` drawn with one material (renderers take material i for sub-mesh i).
    struct SubMesh {
        uint32_t start = 0;
        uint32_t count = 0;
    };

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    /// Multiplied with the material's colour; empty means white.
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    /// Empty: all indices are one sub-mesh.
    std::vector<SubMesh> subMeshes;
    Bounds bounds;
    /// Bumped by whoever edits the arrays, so that the renderer uploads them again.
    uint32_t version = 1;
    /// The same shape in fewer triangles, with as many sub-meshes, that the renderer draws while
    /// the mesh looks small: under 48 pixels across, and its own coarse version under 12 (the
    /// built-in round shapes have two steps); null: none.
    std::shared_ptr<Mesh> coarse;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    int SubMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int i) const;
    void RecalculateBounds();
    /// Adds another mesh's triangles, moved by `m` and tinted, to the last sub-mesh: builds the
    /// merged meshes of static scenery.
    void Append(const Mesh& other, const Matrix4x4& m, const Color& tint = Color{});
    void Clear();

    /// A new mesh of a built-in shape: "box" (1 m cube), "plane" (10 m square in x-z, facing up),
    /// "sphere" (1 m across), "cylinder" and "capsule" (2 m tall, 1 m across, along y), "quad"
    /// (1 m square in x-y, facing -z). Null for other names.
    static std::shared_ptr<Mesh> Primitive(const std::string& kind);
    /// The same with half the segments for each step of `coarseness` (0 to 2), each with the
    /// next step as its coarse version.
    static std::shared_ptr<Mesh> Primitive(const std::string& kind, int coarseness);
    /// Makes a mesh built in code loadable by name.
    static void Register(const std::string& name, std::shared_ptr<Mesh> mesh);

    /// Engine-internal: the renderer's copy.
    std::shared_ptr<GpuCopy> gpu;

    Mesh() = default;
    Mesh(const Mesh&) = delete;
    ~Mesh();
};

template <class T>
struct AssetLoader;

/// Meshes by name: registered ones, then the built-in primitives (one shared copy each).
template <>
struct AssetLoader<Mesh> {
    static std::shared_ptr<Mesh> Load(const std::string& name);
    static std::string Name(const Mesh& m) { return m.name; }
};
