#pragma once
#include "platform/physics/Collider.h"

/// A capsule around `center` along a local axis: `height` is its whole length, caps included.
class CapsuleCollider : public Collider {
public:
    static void Register(TypeRegistry& r);
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    /// The axis it lies along: 0 x, 1 y, 2 z.
    int direction = 1;

    void AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return center; }
    ShapeKey Key() const override {
        return {center.x, center.y, center.z, radius, height, static_cast<float>(direction), 0, 0};
    }
    float Volume(const Vector3& scale) const override;

private:
    /// World-space radius and cylinder length for a scale.
    void Scaled(const Vector3& scale, float& r, float& cylinder) const;
};
