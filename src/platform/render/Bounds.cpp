/*
 * Grows, tests and transforms centre-and-half-size boxes; growing goes through the min and max
 * corners and back.
 */
#include "platform/render/Bounds.h"

// A default box is a point at the origin, so growing one keeps the origin inside.
void Bounds::Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }

bool Bounds::Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    // Boxes overlap when their centres are no further apart than the summed half-sizes on each
    // axis; touching counts.
    Vector3 d = glm::abs(b.center - center);
    Vector3 e = extents + b.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    // The extents of the transformed box are the absolute rotation-scale matrix applied to ours.
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    glm::mat3 a(m);
    Vector3 e{0, 0, 0};
    for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * extents[col];
    return {c, e};
}
