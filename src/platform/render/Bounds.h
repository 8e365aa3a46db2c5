#pragma once
#include "platform/core/Mathf.h"

/// An axis-aligned box: centre and half-size.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    /// Grows to hold the point.
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& b) const;
    /// The box around this box after a transform (as the world bounds of a mesh).
    Bounds Transformed(const Matrix4x4& m) const;
};
