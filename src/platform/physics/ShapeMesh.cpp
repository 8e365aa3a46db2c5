/*
 * Builds triangle lists for boxes, spheres and capsules, and copies such lists into world space.
 * Each function appends to the caller's vectors and offsets its indices by the number of positions
 * already there, so several shapes can share one pair of vectors. The winding rule throughout is
 * that cross(b - a, c - a) points out of the solid.
 */
#include "platform/physics/ShapeMesh.h"

namespace ShapeMesh {
void Box(const Vector3& c, const Vector3& h, std::vector<Vector3>& positions, std::vector<int>& indices) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n{0, 0, 0}, u{0, 0, 0}, v{0, 0, 0};
            n[axis] = sign;
            u[(axis + 1) % 3] = 1;
            // With v = n x u, u x v gives n again, so the corner order below faces outward for
            // both signs.
            v = glm::cross(n, u);
            Vector3 centre = c + n * h[axis];
            float hu = h[(axis + 1) % 3];
            // v lies along the third axis with either sign; the absolute value picks that axis's
            // half-size.
            float hv = glm::dot(glm::abs(v), h);
            int base = static_cast<int>(positions.size());
            positions.push_back(centre - u * hu - v * hv);
            positions.push_back(centre + u * hu - v * hv);
            positions.push_back(centre + u * hu + v * hv);
            positions.push_back(centre - u * hu + v * hv);
            for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
        }
    }
}

// halfLength runs from the centre to where a cap begins, so the tip lies at halfLength + radius.
void Capsule(const Vector3& c, float radius, float halfLength, int axis, std::vector<Vector3>& positions,
             std::vector<int>& indices) {
    constexpr int slices = 8, stacks = 6, rings = stacks + 2;
    int base = static_cast<int>(positions.size());
    int a0 = (axis + 1) % 3, a1 = (axis + 2) % 3;
    // The equator appears twice, once per cap, so that a capsule gets its straight side.
    for (int i = 0; i < rings; ++i) {
        // Rings 3 and 4 both get k = 3, a phi of 90 degrees, one shifted by +halfLength and the
        // other by -halfLength.
        int k = i <= stacks / 2 ? i : i - 1;
        float phi = Mathf::PI * static_cast<float>(k) / stacks;
        float along = std::cos(phi) * radius + (i <= stacks / 2 ? halfLength : -halfLength);
        float ring = std::sin(phi) * radius;
        for (int j = 0; j < slices; ++j) {
            float th = 2.0f * Mathf::PI * static_cast<float>(j) / slices;
            Vector3 p = c;
            p[axis] += along;
            p[a0] += std::cos(th) * ring;
            p[a1] += std::sin(th) * ring;
            positions.push_back(p);
        }
    }
    // Column 8 wraps to column 0, closing the ring without a duplicate seam.
    auto at = [&](int i, int j) { return base + i * slices + (j % slices); };
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < slices; ++j) {
            int q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            for (int tri = 0; tri < 2; ++tri) {
                int a = q[0], b = q[tri + 1], d = q[tri + 2];
                Vector3 n = glm::cross(positions[b] - positions[a], positions[d] - positions[a]);
                // Drops collapsed triangles: those at the poles, and the whole middle band when
                // halfLength is 0.
                if (glm::dot(n, n) < 1e-12f) continue;
                Vector3 out = (positions[a] + positions[b] + positions[d]) / 3.0f - c;
                // Away from the axis is outward on caps and side alike, so the part along the axis
                // can go.
                out[axis] = 0;
                if (glm::dot(out, out) < 1e-12f) out[axis] = positions[a][axis] - c[axis];
                if (glm::dot(n, out) < 0) std::swap(b, d);
                indices.insert(indices.end(), {a, b, d});
            }
        }
}

void AppendTransformed(const Transform& t, const std::vector<Vector3>& positions, const std::vector<int>& indices,
                       std::vector<Vector3>& outPositions, std::vector<int>& outIndices) {
    Matrix4x4 m = t.localToWorldMatrix();
    bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    // Taken before the positions grow: with 10 already there, local index 2 becomes 12.
    int base = static_cast<int>(outPositions.size());
    for (const Vector3& p : positions) outPositions.push_back(Vector3(m * Vector4(p, 1.0f)));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A scale such as (-1, 1, 1) has a negative determinant and would turn the faces inward.
        if (mirrored) std::swap(b, c);
        outIndices.insert(outIndices.end(), {base + a, base + b, base + c});
    }
}
}
