#pragma once
#include <vector>

#include "platform/core/Object.h"

/// A route of points in scene data: the `points` list (in this object's space) or, when that is
/// empty, the positions of this object's children in child order.
class WaypointPath : public Component {
public:
    static void Register(TypeRegistry& r);
    /// Points in this object's local space; empty: the children are the points.
    std::vector<Vector3> points;
    /// The last point leads back to the first.
    bool closed = false;

    int Count() const;
    /// World position of point `index` (wrapped into range).
    Vector3 GetPoint(int index) const;
    /// Length in metres, the closing leg included for a closed path.
    float Length() const;
};
