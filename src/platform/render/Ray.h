#pragma once
#include "platform/core/Mathf.h"

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
