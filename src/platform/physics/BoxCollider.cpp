/*
 * Turns a box's size into a Bullet shape, a volume and triangles. Negative sizes or scales count
 * as positive throughout.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Registry.h"
#include "platform/physics/ShapeMesh.h"

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    // Bullet takes half extents. The floor keeps a flat box from having no thickness: size 1, 1, 0
    // gives 0.5, 0.5, 0.0001.
    Vector3 h = glm::max(glm::abs(size * scale) * 0.5f, Vector3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    // Bullet keeps its margin inside the box: small boxes need a smaller one.
    float minHalf = std::min({h.x, h.y, h.z});
    // A half extent of 0.05 gets a margin of 0.025, so the margin stays inside.
    if (minHalf < 0.08f) shape->setMargin(minHalf * 0.5f);
    return shape;
}

float BoxCollider::Volume(const Vector3& scale) const {
    Vector3 s = glm::abs(size * scale);
    return s.x * s.y * s.z;
}

void BoxCollider::AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const {
    std::vector<Vector3> p;
    std::vector<int> i;
    // Scale is left out here because the transform is applied in the next step.
    ShapeMesh::Box(center, glm::abs(size) * 0.5f, p, i);
    ShapeMesh::AppendTransformed(*transform(), p, i, positions, indices);
}

void BoxCollider::Register(TypeRegistry& r) {
    r.Type<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
}
