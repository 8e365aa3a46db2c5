/*
 * Gathers coloured geometry in one part per material, with a separate list of collision triangles
 * beside it. The larger shapes are built from Quad and Triangle, which turn each face towards its
 * given normal and, while collide is true, copy it to the collision list. ToMesh finally joins the
 * filled parts into one mesh with a submesh for each. It leaves the parts unchanged, so more
 * shapes can be added afterwards.
 */
#include "city/CityMesh.h"

#include <cmath>

#include "platform/render/Mesh.h"

// The number of parts is fixed here. Material numbers index them unchecked, so they must be below
// materialCount.
CityMesh::CityMesh(int materialCount) : parts_(materialCount) {}

// Each triangle gets three vertices of its own, so the second one has indices 3, 4 and 5. The base
// is read before the insert for that reason.
void CityMesh::AddCollision(const Vector3& a, const Vector3& b, const Vector3& c) {
    int base = static_cast<int>(collisionPositions.size());
    collisionPositions.insert(collisionPositions.end(), {a, b, c});
    collisionIndices.insert(collisionIndices.end(), {base, base + 1, base + 2});
}

// Takes the corners in order around a flat face, in either direction. UVs are edge lengths divided
// by uvScale, which must not be zero: a wall 12 m by 6 m with scale (4, 3) ends at (3, 2).
void CityMesh::Quad(int material, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                    const Vector3& normal, const Color& color, const Vector2& uvScale) {
    Part& p = parts_[material];
    auto base = static_cast<uint32_t>(p.positions.size());
    // Texture axes: along the first edge and along the second, in metres.
    Vector3 eu = b - a, ev = d - a;
    float lu = glm::length(eu), lv = glm::length(ev);
    const Vector2 uv[4] = {{0, 0}, {lu / uvScale.x, 0}, {lu / uvScale.x, lv / uvScale.y}, {0, lv / uvScale.y}};
    const Vector3 corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        p.positions.push_back(corners[i]);
        p.normals.push_back(normal);
        p.uvs.push_back(uv[i]);
        p.colors.push_back(color);
    }
    // A negative product means the corners run against the normal, so the indices are reversed.
    // Flat from (0, 0) to (1, 1) has the cross product (0, -1, 0) against an up normal and is
    // flipped.
    bool flip = glm::dot(glm::cross(b - a, c - a), normal) < 0;
    if (flip)
        p.indices.insert(p.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    if (collide) AddCollisionQuad(a, b, c, d, flip);
}

// Splits along the same a-c diagonal as the drawn quad, and takes its flip so that both face the
// same way.
void CityMesh::AddCollisionQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, bool flip) {
    if (flip) {
        AddCollision(a, c, b);
        AddCollision(a, d, c);
    } else {
        AddCollision(a, b, c);
        AddCollision(a, c, d);
    }
}

// Adds a level collision surface with nothing drawn, whatever collide is set to.
void CityMesh::FlatCollision(float x0, float z0, float x1, float z1, float y) {
    const Vector3 a{x0, y, z0}, b{x1, y, z0}, c{x1, y, z1}, d{x0, y, z1};
    AddCollisionQuad(a, b, c, d, glm::dot(glm::cross(b - a, c - a), Vec3::up) < 0);
}

// UVs come straight from the position in metres, without a scale; on a level triangle the second
// coordinate is therefore constant.
void CityMesh::Triangle(int material, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& normal,
                        const Color& color) {
    Part& p = parts_[material];
    auto base = static_cast<uint32_t>(p.positions.size());
    for (const Vector3& v : {a, b, c}) {
        p.positions.push_back(v);
        p.normals.push_back(normal);
        p.uvs.push_back({v.x + v.z, v.y});
        p.colors.push_back(color);
    }
    bool flip = glm::dot(glm::cross(b - a, c - a), normal) < 0;
    if (flip)
        p.indices.insert(p.indices.end(), {base, base + 2, base + 1});
    else
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2});
    if (collide) {
        if (flip)
            AddCollision(a, c, b);
        else
            AddCollision(a, b, c);
    }
}

void CityMesh::Flat(int material, float x0, float z0, float x1, float z1, float y, const Color& color) {
    Quad(material, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, Vec3::up, color);
}

// lo must be below hi on each axis, or the fixed normals would point into the box. The underside
// is left out unless bottom is set.
void CityMesh::Box(const Vector3& lo, const Vector3& hi, int wallMaterial, int capMaterial, const Color& wall,
                   const Color& cap, const Vector2& uvScale, bool bottom) {
    float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    // Each wall starts at its bottom edge so that texture rows line up with the floors.
    Quad(wallMaterial, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, Vec3::back, wall, uvScale);
    Quad(wallMaterial, {x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, Vec3::forward, wall, uvScale);
    Quad(wallMaterial, {x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, Vec3::left, wall, uvScale);
    Quad(wallMaterial, {x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, Vec3::right, wall, uvScale);
    Quad(capMaterial, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, Vec3::up, cap);
    if (bottom) Quad(capMaterial, {x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, Vec3::down, cap);
}

// Half a sphere standing on centre, open below. Faces are flat shaded with the mean direction of
// their corners. Twelve segments give 84 triangles: three rings of 12 quads and 12 triangles at
// the top.
void CityMesh::Dome(int material, const Vector3& centre, float radius, const Color& color, int segments) {
    const int rings = 4;
    auto at = [&](int ring, int seg) {
        float lat = (Mathf::PI / 2) * ring / rings;
        float lon = 2 * Mathf::PI * seg / segments;
        return Vector3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vector3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            Vector3 n = glm::normalize(a + b + c + d);
            // In the last ring c and d both lie at the pole, so a quad would have an edge without
            // length.
            if (r == rings - 1)
                Triangle(material, centre + a * radius, centre + b * radius, centre + c * radius, n, color);
            else
                Quad(material, centre + a * radius, centre + b * radius, centre + c * radius, centre + d * radius, n,
                     color);
        }
}

// The half-step in the angle puts the corners of a four-sided prism on the diagonals, so its walls
// line up with x and z. The radius reaches the corners: 1 gives walls about 1.41 wide. Needs at
// least three sides, and draws no underside.
void CityMesh::Prism(int material, const Vector3& baseCentre, float radius, float height, int sides, const Color& color,
                     bool cap) {
    Vector3 top = baseCentre + Vector3(0, height, 0);
    for (int s = 0; s < sides; ++s) {
        float a0 = 2 * Mathf::PI * (s + 0.5f) / sides, a1 = 2 * Mathf::PI * (s + 1.5f) / sides;
        Vector3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius),
            p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        Vector3 n = glm::normalize(p0 + p1);
        Quad(material, baseCentre + p0, baseCentre + p1, top + p1, top + p0, n, color);
        if (cap) Triangle(material, top, top + p0, top + p1, Vec3::up, color);
    }
}

// Counts drawn triangles only, not those for collision.
int CityMesh::TriangleCount() const {
    size_t n = 0;
    for (auto& p : parts_) n += p.indices.size() / 3;
    return static_cast<int>(n);
}

// used[i] receives the material number of submesh i, which the caller needs because empty parts
// are skipped: with parts 0 and 5 filled, used is {0, 5}. Without geometry, used and the submesh
// list stay empty.
std::shared_ptr<Mesh> CityMesh::ToMesh(const std::string& name, std::vector<int>& used) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    used.clear();
    for (size_t m = 0; m < parts_.size(); ++m) {
        const Part& p = parts_[m];
        if (p.indices.empty()) continue;
        // The vertex base and index start must be read before this part is appended, since part
        // indices count from 0 and are shifted by the base below.
        auto base = static_cast<uint32_t>(mesh->positions.size());
        Mesh::SubMesh sub;
        sub.start = static_cast<uint32_t>(mesh->indices.size());
        sub.count = static_cast<uint32_t>(p.indices.size());
        mesh->positions.insert(mesh->positions.end(), p.positions.begin(), p.positions.end());
        mesh->normals.insert(mesh->normals.end(), p.normals.begin(), p.normals.end());
        mesh->uvs.insert(mesh->uvs.end(), p.uvs.begin(), p.uvs.end());
        mesh->colors.insert(mesh->colors.end(), p.colors.begin(), p.colors.end());
        for (uint32_t i : p.indices) mesh->indices.push_back(base + i);
        mesh->subMeshes.push_back(sub);
        used.push_back(static_cast<int>(m));
    }
    mesh->RecalculateBounds();
    return mesh;
}
