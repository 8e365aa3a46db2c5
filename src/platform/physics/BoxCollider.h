/*
 * Declares a box collider whose size and offset are kept apart: BuildShape makes the box around
 * the origin, and LocalCenter supplies the offset.
 */
#pragma once
#include "platform/physics/Collider.h"

/// A box of `size` around `center`, in the object's local space.
class BoxCollider : public Collider {
public:
    static void Register(TypeRegistry& r);
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    void AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return center; }
    // Holds the values that define the box; the two unused places stay 0.
    ShapeKey Key() const override { return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0}; }
    float Volume(const Vector3& scale) const override;
};
