/*
 * Answers single questions about the current navigation mesh through Detour: nearest point, path
 * and straight walk. Each call fetches the query object from the current NavModule and reports
 * failure when there is none. Points are first snapped to a polygon, and the later steps start
 * from that polygon and the snapped position.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavModule.h"

namespace {
// A route needing more polygons than this is cut off and comes out as a partial path.
constexpr int kMaxPolys = 4096;
constexpr int kMaxCorners = 1024;
// Half sizes of the search box: 2 to each side and 4 up or down from the point.
const float kPathExtents[3] = {2.0f, 4.0f, 2.0f};

dtNavMeshQuery* Query() {
    NavModule* m = NavModule::Current();
    return m && m->navMesh() ? m->navMesh()->query() : nullptr;
}
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int) {
    hit = {};
    dtNavMeshQuery* q = Query();
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!q || !(maxDistance > 0)) return false;
    dtQueryFilter filter;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(q->findNearestPoly(&sourcePosition.x, ext, &filter, &ref, nearest)) || !ref) return false;
    Vector3 p{nearest[0], nearest[1], nearest[2]};
    float d = Vec3::Distance(p, sourcePosition);
    // The search area is a box, so it reaches beyond the radius: with maxDistance 2 a corner lies
    // about 3.46 away. This check cuts it back to a sphere.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int, NavMeshPath& path) {
    path.ClearCorners();
    dtNavMeshQuery* q = Query();
    if (!q) return false;
    dtQueryFilter filter;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    q->findNearestPoly(&sourcePosition.x, kPathExtents, &filter, &startRef, start);
    q->findNearestPoly(&targetPosition.x, kPathExtents, &filter, &endRef, end);
    if (!startRef || !endRef) return false;
    // Kept per thread and reused, which spares an allocation on each call.
    static thread_local std::vector<dtPolyRef> polys(kMaxPolys);
    int npolys = 0;
    q->findPath(startRef, endRef, start, end, &filter, polys.data(), &npolys, kMaxPolys);
    if (npolys == 0) return false;
    // When the end cannot be reached, Detour returns the way to the polygon nearest to it, so the
    // last polygon differs from endRef.
    bool partial = polys[static_cast<size_t>(npolys - 1)] != endRef;
    // Moves the end onto the last polygon reached, so the corners finish where the route does.
    if (partial) q->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], end, end, nullptr);
    static thread_local std::vector<float> corners(kMaxCorners * 3);
    int ncorners = 0;
    q->findStraightPath(start, end, polys.data(), npolys, corners.data(), nullptr, nullptr, &ncorners, kMaxCorners);
    if (ncorners == 0) return false;
    path.corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back({corners[static_cast<size_t>(i) * 3], corners[static_cast<size_t>(i) * 3 + 1],
                                corners[static_cast<size_t>(i) * 3 + 2]});
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int) {
    hit = {};
    hit.position = sourcePosition;
    dtNavMeshQuery* q = Query();
    if (!q) return false;
    dtQueryFilter filter;
    dtPolyRef startRef = 0;
    float start[3];
    q->findNearestPoly(&sourcePosition.x, kPathExtents, &filter, &startRef, start);
    if (!startRef) return false;
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef path[256];
    int npath = 0;
    q->raycast(startRef, start, &targetPosition.x, &filter, &t, normal, path, &npath, 256);
    Vector3 s{start[0], start[1], start[2]};
    // Detour leaves t at a huge value when no edge is met. Otherwise t is the fraction walked:
    // from x 0 to x 10, t 0.4 stops at x 4.
    if (t > 1.0f) {
        hit.position = targetPosition;
        hit.distance = Vec3::Distance(s, targetPosition);
        return false;
    }
    hit.position = s + (targetPosition - s) * t;
    hit.normal = {normal[0], normal[1], normal[2]};
    hit.distance = Vec3::Distance(s, hit.position);
    hit.hit = true;
    return true;
}
