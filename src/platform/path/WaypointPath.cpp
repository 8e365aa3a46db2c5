/*
 * Answers for a route in world space, whether its points come from the list or from child objects;
 * Length builds on GetPoint and GetPoint on Count.
 */
#include "platform/path/WaypointPath.h"
#include "platform/core/Registry.h"

int WaypointPath::Count() const { return points.empty() ? transform()->childCount() : static_cast<int>(points.size()); }

Vector3 WaypointPath::GetPoint(int index) const {
    int n = Count();
    if (n == 0) return transform()->position();
    // The second remainder handles negatives: with 4 points, -1 gives 3 and 5 gives 1.
    index = ((index % n) + n) % n;
    if (points.empty()) return transform()->GetChild(index)->position();
    return transform()->TransformPoint(points[static_cast<size_t>(index)]);
}

float WaypointPath::Length() const {
    int n = Count();
    float len = 0;
    for (int i = 0; i + 1 < n; ++i) len += Vec3::Distance(GetPoint(i), GetPoint(i + 1));
    // Legs of 3, 4 and 5 give 7 open and 12 closed.
    if (closed && n > 1) len += Vec3::Distance(GetPoint(n - 1), GetPoint(0));
    return len;
}

void WaypointPath::Register(TypeRegistry& r) {
    r.Type<WaypointPath>("WaypointPath").Field("points", &WaypointPath::points).Field("closed", &WaypointPath::closed);
}
