/*
 * Extracts six inward-facing planes from a clip matrix and tests boxes and points against them.
 */
#include "platform/render/Frustum.h"

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Rows of the matrix combine into the clip planes -w <= x, y, z <= w.
    Vector4 row[4];
    // glm stores columns first, so m[c][r] gathers row r.
    for (int r = 0; r < 4; ++r) row[r] = {m[0][r], m[1][r], m[2][r], m[3][r]};
    Frustum f;
    f.planes_[0] = row[3] + row[0];
    f.planes_[1] = row[3] - row[0];
    f.planes_[2] = row[3] + row[1];
    f.planes_[3] = row[3] - row[1];
    f.planes_[4] = row[3] + row[2];
    f.planes_[5] = row[3] - row[2];
    for (auto& p : f.planes_) {
        // Unit normals make the plane equation give a distance, in the same units as the points.
        float len = glm::length(Vector3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const auto& p : planes_) {
        Vector3 n(p);
        // How far the box extends along the normal; it is outside once its centre lies further
        // behind the plane than this.
        float reach = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w < -reach) return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const auto& p : planes_)
        if (glm::dot(Vector3(p), point) + p.w < 0) return false;
    return true;
}
