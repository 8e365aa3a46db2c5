#pragma once
#include <vector>

#include "platform/core/Mathf.h"

enum class NavMeshPathStatus {
    PathComplete,
    /// The target could not be reached; the path ends as close to it as the mesh allows.
    PathPartial,
    PathInvalid,
};

/// A path over the navigation mesh: its corner points from start to end.
class NavMeshPath {
public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};
