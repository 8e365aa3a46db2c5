#pragma once
#include <memory>
#include <vector>

#include "platform/core/Mathf.h"

class Mesh;

/// Collects world-space triangles per material for one merged mesh (a chunk of the city), and
/// optionally the same solids as collision triangles.
class CityMesh {
public:
    explicit CityMesh(int materialCount);

    /// A quad a-b-c-d (in order around its edge) facing `normal`; uv in metres over `uvScale`.
    void Quad(int material, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
              const Vector3& normal, const Color& color, const Vector2& uvScale = {1, 1});
    void Triangle(int material, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& normal,
                  const Color& color);
    /// A horizontal rectangle at height y, facing up.
    void Flat(int material, float x0, float z0, float x1, float z1, float y, const Color& color);
    /// Only the collision triangles that Flat would add with `collide` set, drawing nothing (the
    /// ground collides cell row by cell row but is drawn in larger pieces).
    void FlatCollision(float x0, float z0, float x1, float z1, float y);
    /// An axis-aligned box between lo and hi; the walls use `wallMaterial` (uv in metres over
    /// `uvScale`), top and bottom `capMaterial`. No bottom face when `bottom` is false.
    void Box(const Vector3& lo, const Vector3& hi, int wallMaterial, int capMaterial, const Color& wall,
             const Color& cap, const Vector2& uvScale = {1, 1}, bool bottom = false);
    /// A dome (half sphere) on the plane y = base.
    void Dome(int material, const Vector3& centre, float radius, const Color& color, int segments = 12);
    /// An upright prism of `sides` around a centre (columns, pillars, tree trunks).
    void Prism(int material, const Vector3& baseCentre, float radius, float height, int sides, const Color& color,
               bool cap = true);

    /// Solids added while true also go to the collision triangles.
    bool collide = false;
    std::vector<Vector3> collisionPositions;
    std::vector<int> collisionIndices;

    int TriangleCount() const;
    /// A mesh with one sub-mesh per material that has triangles; `used` gets those materials' indices.
    std::shared_ptr<Mesh> ToMesh(const std::string& name, std::vector<int>& used) const;

private:
    struct Part {
        std::vector<Vector3> positions, normals;
        std::vector<Vector2> uvs;
        std::vector<Color> colors;
        std::vector<uint32_t> indices;
    };
    void AddCollision(const Vector3& a, const Vector3& b, const Vector3& c);
    void AddCollisionQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, bool flip);
    std::vector<Part> parts_;
};
