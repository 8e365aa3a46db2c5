#pragma once
#include "platform/core/Mathf.h"
#include "platform/render/Bounds.h"

/// The six planes of a view volume, for culling: a box outside any plane is not drawn.
class Frustum {
public:
    /// From a world-to-clip matrix (OpenGL clip space, as Camera::viewProjectionMatrix gives).
    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    /// False only when the box is surely outside (boxes near a corner may pass).
    bool Intersects(const Bounds& b) const;
    bool Contains(const Vector3& p) const;
    /// Plane i as (normal, d): a point p is inside when dot(normal, p) + d >= 0.
    Vector4 plane(int i) const { return planes_[i]; }

private:
    Vector4 planes_[6];
};
