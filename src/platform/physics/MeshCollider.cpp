/*
 * Keeps a triangle list in local space and turns it into a Bullet shape on request: a convex hull
 * when `convex` is set, otherwise a triangle mesh that reads its own scaled copy of the data.
 * SetTriangles adjusts bad indices and raises the revision, which changes the shape key and so
 * leads to a rebuild. The scale is applied point by point in BuildShape and Volume, while
 * AppendTriangles leaves the transform to ShapeMesh.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Registry.h"
#include "platform/physics/ShapeMesh.h"

namespace {
/// The vertex and index arrays live as long as the Bullet shape that reads them.
struct MeshStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;

    MeshStorage(const std::vector<Vector3>& positions, const std::vector<int>& idx, const Vector3& scale)
        : indices(idx) {
        vertices.reserve(positions.size() * 3);
        for (const Vector3& p : positions) {
            Vector3 q = p * scale;
            vertices.insert(vertices.end(), {q.x, q.y, q.z});
        }
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = static_cast<int>(positions.size());
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        mesh.m_vertexStride = 3 * sizeof(btScalar);
        mesh.m_indexType = PHY_INTEGER;
        mesh.m_vertexType = PHY_FLOAT;
        // Bullet copies this descriptor but not the arrays behind it, so neither vector may grow
        // or be replaced from here on.
        array.addIndexedMesh(mesh, PHY_INTEGER);
    }
};

// The order of the bases matters: MeshStorage must exist before the Bullet base reads `array`, and
// it is destroyed after that base.
class OwnedMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    OwnedMeshShape(const std::vector<Vector3>& positions, const std::vector<int>& idx, const Vector3& scale)
        : MeshStorage(positions, idx, scale), btBvhTriangleMeshShape(&array, true) {}
};
}

void MeshCollider::SetTriangles(std::vector<Vector3> positions, std::vector<int> indices) {
    // A trailing partial triangle is cut off: 8 indices become 6.
    indices.resize(indices.size() / 3 * 3);
    for (int& i : indices)
        if (i < 0 || static_cast<size_t>(i) >= positions.size()) i = 0;
    positions_ = std::move(positions);
    indices_ = std::move(indices);
    ++revision_;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    // Without positions even index 0 would be out of range, so this case has to end here.
    if (indices_.empty() || positions_.empty()) return std::make_unique<btEmptyShape>();
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& p : positions_) {
            Vector3 q = p * scale;
            hull->addPoint(btVector3(q.x, q.y, q.z), false);
        }
        hull->recalcLocalAabb();
        return hull;
    }
    return std::make_unique<OwnedMeshShape>(positions_, indices_, scale);
}

// Uses the bounding box of the scaled points as the volume: extents of 2, 3 and 4 give 24, and a
// flat mesh gives 0.
float MeshCollider::Volume(const Vector3& scale) const {
    if (positions_.empty()) return 0;
    Vector3 lo = positions_[0] * scale, hi = lo;
    for (const Vector3& p : positions_) {
        lo = glm::min(lo, p * scale);
        hi = glm::max(hi, p * scale);
    }
    Vector3 d = hi - lo;
    return d.x * d.y * d.z;
}

void MeshCollider::AppendTriangles(std::vector<Vector3>& positions, std::vector<int>& indices) const {
    ShapeMesh::AppendTransformed(*transform(), positions_, indices_, positions, indices);
}

void MeshCollider::Register(TypeRegistry& r) {
    r.Type<MeshCollider>("MeshCollider").Base<Collider>().Field("convex", &MeshCollider::convex);
}
