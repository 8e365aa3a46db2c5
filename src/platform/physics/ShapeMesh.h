#pragma once
#include <vector>

#include "platform/core/Object.h"

/// Triangle soups of the primitive shapes, for colliders that hand their surface to the
/// navigation baker.
namespace ShapeMesh {
/// A box of half-size `h` around `c`, outward facing.
void Box(const Vector3& c, const Vector3& h, std::vector<Vector3>& positions, std::vector<int>& indices);
/// A coarse sphere, or with `halfLength` > 0 a capsule along `axis` (0 x, 1 y, 2 z).
void Capsule(const Vector3& c, float radius, float halfLength, int axis, std::vector<Vector3>& positions,
             std::vector<int>& indices);
/// Appends local triangles moved into world space by `t`, keeping them outward facing.
void AppendTransformed(const Transform& t, const std::vector<Vector3>& positions, const std::vector<int>& indices,
                       std::vector<Vector3>& outPositions, std::vector<int>& outIndices);
}
