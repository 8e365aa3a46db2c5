#pragma once
#include "platform/core/Mathf.h"

/// A point found on the navigation mesh.
struct NavMeshHit {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0.0f;
    bool hit = false;
};
