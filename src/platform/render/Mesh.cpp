/*
 * Builds the built-in shapes, merges meshes and finds them by name. Primitive runs the generator
 * for a shape, which lays out vertices and triangles through Grid and Disc without regard to
 * winding, then turns the triangles outward, computes the bounds and links a coarser copy of the
 * round shapes. Register and Load share one map of names, and Load adds a primitive to it the
 * first time it is asked for. Append and Clear bump the version, as the arrays they change must be
 * uploaded again.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {
std::map<std::string, std::shared_ptr<Mesh>>& Named() {
    static std::map<std::string, std::shared_ptr<Mesh>> named;
    return named;
}

void AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

// Generators emit triangles in whatever order is natural; this turns each one to face along
// its vertex normals, which is right for every convex part of a primitive.
void OrientToNormals(Mesh& m) {
    // Needs a normal for every vertex. For example, the box's +x face leaves Grid with its cross
    // product along -x, so the dot product is negative and two indices swap; the -x face is
    // already right and stays.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        Vector3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

void Grid(Mesh& m, int nu, int nv, const std::function<void(float, float, Vector3&, Vector3&)>& at) {
    // Taken before any vertex is added, so that a shape made of several grids and discs can share
    // one mesh. Both nu and nv must be at least 1, as they divide below.
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
            Vector3 p, n;
            at(u, v, p, n);
            AddVertex(m, p, n, {u, v});
        }
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // A row holds nu + 1 vertices, the last repeating the place of the first on closed
            // shapes so that u can reach 1 there. With nu = 24 and base = 0, cell i = 2, j = 1 has
            // corners 27, 28, 52 and 53.
            uint32_t a = base + j * (nu + 1) + i, b = a + 1, c = a + nu + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

void Disc(Mesh& m, float y, float radius, int segments, float ny) {
    uint32_t centre = static_cast<uint32_t>(m.positions.size());
    AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    // The ring also ends on a repeat of its first point, so the last triangle needs no
    // wrap-around: 24 segments make 26 vertices with the centre.
    for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / segments * 2 * Mathf::PI;
        AddVertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
                  {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (int i = 0; i < segments; ++i) m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
}

void Box(Mesh& m) {
    const Vector3 axes[3] = {Vec3::right, Vec3::up, Vec3::forward};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            // Each face gets its own four vertices, which lets the normals change sharply at the
            // edges.
            Vector3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            Grid(m, 1, 1, [&](float fu, float fv, Vector3& p, Vector3& nn) {
                p = n * 0.5f + u * (fu - 0.5f) + v * (fv - 0.5f);
                nn = n;
            });
        }
}

void Sphere(Mesh& m, float radius, int seg, int rings) {
    Grid(m, seg, rings, [&](float u, float v, Vector3& p, Vector3& n) {
        float theta = u * 2 * Mathf::PI, phi = (v - 0.5f) * Mathf::PI;
        n = {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
        p = n * radius;
    });
}

void Cylinder(Mesh& m, int seg) {
    Grid(m, seg, 1, [&](float u, float v, Vector3& p, Vector3& n) {
        float a = u * 2 * Mathf::PI;
        n = {std::cos(a), 0, std::sin(a)};
        p = {n.x * 0.5f, v * 2 - 1, n.z * 0.5f};
    });
    // The caps don't share the wall's rim vertices, because their normals point along y and not
    // outward.
    Disc(m, 1, 0.5f, seg, 1);
    Disc(m, -1, 0.5f, seg, -1);
}

void Capsule(Mesh& m, int seg, int rings) {
    for (float side : {-1.0f, 1.0f})
        Grid(m, seg, rings, [&](float u, float v, Vector3& p, Vector3& n) {
            // Each half runs from the equator (v = 0) to its pole (v = 1) and is shifted 0.5 along
            // y, so the poles land at y = -1 and 1 and the wall below fills -0.5 to 0.5.
            float theta = u * 2 * Mathf::PI, phi = side * v * Mathf::PI * 0.5f;
            n = {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
            p = n * 0.5f + Vector3(0, side * 0.5f, 0);
        });
    Grid(m, seg, 1, [&](float u, float v, Vector3& p, Vector3& n) {
        float a = u * 2 * Mathf::PI;
        n = {std::cos(a), 0, std::sin(a)};
        p = {n.x * 0.5f, v - 0.5f, n.z * 0.5f};
    });
}
}

Mesh::SubMesh Mesh::GetSubMesh(int i) const {
    // Without a list the whole index array is the one sub-mesh, whatever i is; otherwise i must be
    // below SubMeshCount().
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    return subMeshes[static_cast<size_t>(i)];
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = positions[0], hi = positions[0];
    for (auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::Append(const Mesh& other, const Matrix4x4& m, const Color& tint) {
    uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // A mirroring transform turns the triangles inside out: swap their order to keep fronts out.
    bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    // Vertices that had no colour so far get the default first; otherwise the colours pushed below
    // would line up with the wrong vertices.
    if (colors.size() < positions.size()) colors.resize(positions.size(), Color{});
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vector3(m * Vector4(other.positions[i], 1)));
        normals.push_back(i < other.normals.size() ? Vec3::Normalized(normalMatrix * other.normals[i]) : Vec3::up);
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2(0, 0));
        Color c = i < other.colors.size() ? other.colors[i] : Color{};
        colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
    // Stretches the last range to the new end of the indices: with start 36 and 108 indices now,
    // count becomes 72. An empty list already covers everything.
    if (!subMeshes.empty()) subMeshes.back().count = static_cast<uint32_t>(indices.size()) - subMeshes.back().start;
    RecalculateBounds();
    ++version;
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    subMeshes.clear();
    bounds = {};
    ++version;
}

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& kind) { return Primitive(kind, 0); }

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& kind, int coarseness) {
    auto m = std::make_shared<Mesh>();
    static const char* const kSuffix[] = {"", " (coarse)", " (tiny)"};
    coarseness = std::clamp(coarseness, 0, 2);
    m->name = kind + kSuffix[coarseness];
    // The round shapes at half the segments for each step: the renderer switches to the next one
    // where its outline strays from the finer one's by under a pixel (see Mesh::coarse).
    const int round = 24 >> coarseness;
    if (kind == "box") {
        Box(*m);
    } else if (kind == "plane") {
        Grid(*m, 10, 10, [](float u, float v, Vector3& p, Vector3& n) {
            p = {(u - 0.5f) * 10, 0, (v - 0.5f) * 10};
            n = Vec3::up;
        });
    } else if (kind == "quad") {
        Grid(*m, 1, 1, [](float u, float v, Vector3& p, Vector3& n) {
            p = {u - 0.5f, v - 0.5f, 0};
            n = Vec3::back;
        });
    } else if (kind == "sphere") {
        // Gives 24 by 16, 12 by 8 and 6 by 4 cells for coarseness 0, 1 and 2.
        Sphere(*m, 0.5f, round, round * 2 / 3);
    } else if (kind == "cylinder") {
        Cylinder(*m, round);
    } else if (kind == "capsule") {
        Capsule(*m, round, std::max(2, round / 3));
    } else {
        return nullptr;
    }
    OrientToNormals(*m);
    m->RecalculateBounds();
    // Recursion builds the chain of coarser copies and ends at step 2, whose coarse stays null.
    if (coarseness < 2 && (kind == "sphere" || kind == "cylinder" || kind == "capsule"))
        m->coarse = Primitive(kind, coarseness + 1);
    return m;
}

void Mesh::Register(const std::string& name, std::shared_ptr<Mesh> mesh) {
    // A mesh that already has a name keeps it, even when registered under another. A later
    // registration replaces an earlier one.
    if (mesh && mesh->name.empty()) mesh->name = name;
    Named()[name] = std::move(mesh);
}

Mesh::~Mesh() = default;

std::shared_ptr<Mesh> AssetLoader<Mesh>::Load(const std::string& name) {
    auto& named = Named();
    // Registered meshes win over primitives of the same name. Callers share the returned mesh, so
    // an edit to it shows for all of them.
    if (auto it = named.find(name); it != named.end()) return it->second;
    auto m = Mesh::Primitive(name);
    // Unknown names are not stored, so a mesh registered later under that name is still found.
    if (m) named[name] = m;
    return m;
}
