#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Registry.h"
#include "platform/physics/ShapeMesh.h"

namespace {
float MaxAxis(const Vector3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius) * MaxAxis(scale), 1e-4f));
}

float SphereCollider::Volume(const Vector3& scale) const {
    float r = std::fabs(radius) * MaxAxis(scale);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

void SphereCollider::AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const {
    // In local space the sphere would turn into an ellipsoid under non-uniform scale: build it
    // with the world radius and undo the scale.
    Vector3 s = transform()->lossyScale();
    float r = std::fabs(radius) * MaxAxis(s);
    std::vector<Vector3> p;
    std::vector<int> i;
    ShapeMesh::Capsule(Vec3::zero, r, 0, 1, p, i);
    for (auto& v : p) v = center + v / glm::max(glm::abs(s), Vector3(1e-6f));
    ShapeMesh::AppendTransformed(*transform(), p, i, positions, indices);
}

void SphereCollider::Register(TypeRegistry& r) {
    r.Type<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
}
