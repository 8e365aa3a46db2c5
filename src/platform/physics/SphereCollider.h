#pragma once
#include "platform/physics/Collider.h"

/// A sphere around `center`; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    static void Register(TypeRegistry& r);
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

    void AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return center; }
    ShapeKey Key() const override { return {center.x, center.y, center.z, radius, 0, 0, 0, 0}; }
    float Volume(const Vector3& scale) const override;
};
