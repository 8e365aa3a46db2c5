#pragma once
#include "platform/physics/Collider.h"

/// A triangle mesh in the object's local space. Concave meshes collide as static (or kinematic)
/// geometry; set `convex` to use the hull of the points on a moving rigid body. Ray casts hit
/// the front of a triangle only: the side that cross(b - a, c - a) points to.
class MeshCollider : public Collider {
public:
    static void Register(TypeRegistry& r);
    bool convex = false;

    /// Replaces the mesh: three indices per triangle into `positions`.
    void SetTriangles(std::vector<Vector3> positions, std::vector<int> indices);
    const std::vector<Vector3>& positions() const { return positions_; }
    const std::vector<int>& indices() const { return indices_; }

    void AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    ShapeKey Key() const override { return {static_cast<float>(revision_), convex ? 1.0f : 0.0f, 0, 0, 0, 0, 0, 0}; }
    float Volume(const Vector3& scale) const override;

private:
    std::vector<Vector3> positions_;
    std::vector<int> indices_;
    int revision_ = 0;
};
