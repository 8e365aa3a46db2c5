/*
 * Turns a capsule's radius, whole length and axis into a Bullet shape, a volume and triangles. All
 * of them go through Scaled, so they agree on the scaled dimensions.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Registry.h"
#include "platform/physics/ShapeMesh.h"

void CapsuleCollider::Scaled(const Vector3& scale, float& r, float& cylinder) const {
    int axis = std::clamp(direction, 0, 2);
    Vector3 s = glm::abs(scale);
    // The larger of the two cross scales sets the radius, which keeps the capsule round. With
    // direction 1, radius 0.5, height 2 and scale 2, 3, 1, the radius is 1 and the cylinder 2 * 3
    // - 2 = 4.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    r = std::max(std::fabs(radius) * across, 1e-4f);
    // A height shorter than both caps leaves no cylinder, and the capsule becomes a sphere.
    cylinder = std::max(0.0f, std::fabs(height) * s[axis] - 2.0f * r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    float r, cylinder;
    Scaled(scale, r, cylinder);
    switch (std::clamp(direction, 0, 2)) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    float r, cylinder;
    Scaled(scale, r, cylinder);
    return Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

void CapsuleCollider::AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const {
    Vector3 s = transform()->lossyScale();
    float r, cylinder;
    Scaled(s, r, cylinder);
    std::vector<Vector3> p;
    std::vector<int> i;
    ShapeMesh::Capsule(Vec3::zero, r, cylinder * 0.5f, std::clamp(direction, 0, 2), p, i);
    // The mesh was made at world size, so it is divided by the scale that the transform will
    // multiply back in; the caps then stay round.
    for (auto& v : p) v = center + v / glm::max(glm::abs(s), Vector3(1e-6f));
    ShapeMesh::AppendTransformed(*transform(), p, i, positions, indices);
}

void CapsuleCollider::Register(TypeRegistry& r) {
    r.Type<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}
