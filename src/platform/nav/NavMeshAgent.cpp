/*
 * Ties a scene object to an agent slot in the Detour crowd of the current NavModule. Place takes a
 * slot and Leave gives it back; crowdIndex_ is -1 in between, and the methods that use the slot
 * test for that. SetDestination hands the crowd a target, and AfterUpdate copies the crowd's
 * result back to the transform, measures the way left and decides on arrival. The destination is
 * kept apart from the slot, so it outlives losing one and is requested again by the next Place.
 */
#include "platform/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavModule.h"

namespace {
dtCrowd* CrowdOf() {
    NavModule* m = NavModule::Current();
    return m ? m->crowd() : nullptr;
}

// Null without a module or while the module has no mesh, so callers need this test as well as the
// one on the crowd.
dtNavMeshQuery* QueryOf() {
    NavModule* m = NavModule::Current();
    return m && m->navMesh() ? m->navMesh()->query() : nullptr;
}

// Detour keeps points as three floats. The other direction passes &v.x, which relies on x, y and z
// lying next to each other in Vector3.
Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }
}

void NavMeshAgent::OnEnable() {
    if (NavModule* m = NavModule::Current()) m->Register(this);
}

void NavMeshAgent::OnDisable() {
    if (NavModule* m = NavModule::Current()) m->Unregister(this);
}

// Pushes the public settings to the crowd only when one differs from the last values sent, so it
// is cheap to call repeatedly. `force` skips that comparison, which a new slot needs because the
// applied values describe the old one.
void NavMeshAgent::ApplyParams(bool force) {
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0) return;
    if (!force && speed == appliedSpeed_ && acceleration == appliedAcceleration_ && radius == appliedRadius_ &&
        height == appliedHeight_ && obstacleAvoidanceType == appliedAvoidance_)
        return;
    dtCrowdAgentParams p{};
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(height, 0.01f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.maxSpeed = std::max(speed, 0.0f);
    // Both ranges grow with the agent: a radius of 0.5 gives 6 m for neighbours and walls and 15 m
    // for path shortcuts.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Level 0 leaves the avoidance flag out; levels 1 to 4 select the crowd's avoidance settings 0
    // to 3.
    int quality = std::clamp(obstacleAvoidanceType, 0, 4);
    if (quality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, quality - 1));
    p.queryFilterType = 0;
    crowd->updateAgentParameters(crowdIndex_, &p);
    appliedSpeed_ = speed;
    appliedAcceleration_ = acceleration;
    appliedRadius_ = radius;
    appliedHeight_ = height;
    appliedAvoidance_ = obstacleAvoidanceType;
}

// Gives up the old slot before looking for a new one, so a false result leaves the agent off the
// mesh.
bool NavMeshAgent::Place(const Vector3& position) {
    Leave();
    dtCrowd* crowd = CrowdOf();
    dtNavMeshQuery* q = QueryOf();
    if (!crowd || !q) return false;
    Vector3 foot = position - Vec3::up * baseOffset;
    // Half sizes of the search box: radius 0.5 and height 2 reach 1 m sideways and 2 m up or down.
    float ext[3] = {std::max(1.0f, 2.0f * radius), std::max(1.0f, height), std::max(1.0f, 2.0f * radius)};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no polygon, hence the second
    // test.
    if (dtStatusFailed(q->findNearestPoly(&foot.x, ext, crowd->getFilter(0), &ref, nearest)) || !ref) return false;
    dtCrowdAgentParams p{};
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(height, 0.01f);
    p.maxSpeed = speed;
    p.maxAcceleration = acceleration;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    crowdIndex_ = crowd->addAgent(nearest, &p);
    if (crowdIndex_ < 0) return false;
    onMesh_ = true;
    requested_ = false;
    appliedStopped_ = false;
    // The slot was added without update flags or avoidance settings; this sends the full set.
    ApplyParams(true);
    if (updatePosition) transform()->SetPosition(V(nearest) + Vec3::up * baseOffset);
    // Read back after the write, so it holds exactly what the transform reports and a later move
    // by other code can be told apart.
    lastWritten_ = transform()->position();
    // The new slot has no target, so an unfinished walk is asked for again from here.
    if (hasDestination_ && !arrived_) SetDestination(destination_);
    return true;
}

void NavMeshAgent::Leave() {
    if (dtCrowd* crowd = CrowdOf(); crowd && crowdIndex_ >= 0) crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
    onMesh_ = false;
    requested_ = false;
}

// On failure the previous destination stays in force. On success destination() returns the point
// on the mesh, which may differ from `target`.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    dtCrowd* crowd = CrowdOf();
    dtNavMeshQuery* q = QueryOf();
    if (!crowd || !q || crowdIndex_ < 0) return false;
    float ext[3] = {std::max(2.0f, 4.0f * radius), std::max(4.0f, 2.0f * height), std::max(2.0f, 4.0f * radius)};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(q->findNearestPoly(&target.x, ext, crowd->getFilter(0), &ref, nearest)) || !ref) return false;
    destination_ = V(nearest);
    destinationRef_ = ref;
    hasDestination_ = true;
    arrived_ = false;
    // A stopped agent only remembers the destination; requested_ stays false because the crowd has
    // not been asked for it.
    if (isStopped) {
        requested_ = false;
        return true;
    }
    dtCrowdAgent* ag = crowd->getEditableAgent(crowdIndex_);
    // Chasing a moving target re-asks every frame: slide the end of the current path instead
    // of planning from scratch while the target stays in the same polygon.
    if (requested_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->targetRef == ref &&
        Vec3::Distance(V(ag->targetPos), destination_) < 1.0f) {
        ag->corridor.moveTargetPosition(nearest, q, crowd->getFilter(0));
        // The next call measures its 1 m limit from targetPos, so it has to follow the corridor's
        // end.
        dtVcopy(ag->targetPos, nearest);
    } else {
        crowd->requestMoveTarget(crowdIndex_, ref, nearest);
    }
    requested_ = true;
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    arrived_ = false;
    requested_ = false;
    if (dtCrowd* crowd = CrowdOf(); crowd && crowdIndex_ >= 0) crowd->resetMoveTarget(crowdIndex_);
}

// The destination is dropped first, or Place would request it again from the new spot. If no mesh
// is near, the transform still moves there.
bool NavMeshAgent::Warp(const Vector3& position) {
    hasDestination_ = false;
    arrived_ = false;
    if (Place(position)) return true;
    if (updatePosition) transform()->SetPosition(position);
    return false;
}

// Needs an existing crowd, which it uses without a test. The position is written back even when
// there is no destination, since neighbours can push a standing agent.
void NavMeshAgent::AfterUpdate(float dt) {
    dtCrowd* crowd = CrowdOf();
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    if (!ag || !ag->active) return;
    Vector3 pos = V(ag->npos);
    if (updatePosition) {
        transform()->SetPosition(pos + Vec3::up * baseOffset);
        lastWritten_ = transform()->position();
    }
    Vector3 vel = V(ag->vel);
    Vector3 flat{vel.x, 0, vel.z};
    // Height is left out so the agent stays upright, and below 0.1 m/s the direction is too
    // unsteady to face. At 120 degrees/s a 0.02 s frame turns it by at most 2.4 degrees.
    if (updateRotation && Vec3::Magnitude(flat) > 0.1f) {
        Quaternion target = Quat::LookRotation(flat);
        transform()->SetRotation(Quat::RotateTowards(transform()->rotation(), target, angularSpeed * dt));
    }
    if (!hasDestination_ || arrived_ || isStopped || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    // The crowd knows just the next few corners. Corners 3 m and then 4 m away, with the end not
    // among them and 10 m further in a straight line, give 17 m, which may be less than the real
    // walk.
    float d = 0;
    Vector3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        Vector3 c = V(&ag->cornerVerts[i * 3]);
        d += Vec3::Distance(prev, c);
        prev = c;
    }
    bool endInSight = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endInSight) d += Vec3::Distance(prev, destination_);
    remaining_ = d;
    // A partial path also ends in sight, so the last polygon must be the destination's. The 0.05 m
    // floor lets an agent with stoppingDistance 0 arrive.
    if (endInSight && ag->corridor.getLastPoly() == destinationRef_ && d <= std::max(stoppingDistance, 0.05f)) {
        arrived_ = true;
        crowd->resetMoveTarget(crowdIndex_);
    } else if (ag->corridor.getLastPoly() != destinationRef_ && ag->ncorners > 0 &&
               Vec3::Distance(pos, V(ag->corridor.getTarget())) < std::max(1.0f, 2.0f * radius)) {
        // The crowd plans a limited number of polygons ahead: near the end of a partial
        // corridor, ask again for the real destination.
        crowd->requestMoveTarget(crowdIndex_, destinationRef_, &destination_.x);
    }
}

// An arrived or stopped agent gets the straight distance, because AfterUpdate no longer refreshes
// remaining_ for it.
float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_ || !onMesh_) return 0;
    if (pathPending()) return INFINITY;
    if (arrived_ || isStopped) return Vec3::Distance(nextPosition(), destination_);
    return remaining_;
}

bool NavMeshAgent::pathPending() const {
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0 || !hasDestination_ || arrived_ || !requested_) return false;
    unsigned char s = crowd->getAgent(crowdIndex_)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vector3 NavMeshAgent::velocity() const {
    dtCrowd* crowd = CrowdOf();
    return crowd && crowdIndex_ >= 0 ? V(crowd->getAgent(crowdIndex_)->vel) : Vec3::zero;
}

// The velocity the path asks for, before avoidance and the acceleration limit shape it into
// velocity().
Vector3 NavMeshAgent::desiredVelocity() const {
    dtCrowd* crowd = CrowdOf();
    return crowd && crowdIndex_ >= 0 ? V(crowd->getAgent(crowdIndex_)->dvel) : Vec3::zero;
}

// Off the crowd, the foot point is worked out from the transform by taking baseOffset away.
Vector3 NavMeshAgent::nextPosition() const {
    dtCrowd* crowd = CrowdOf();
    return crowd && crowdIndex_ >= 0 ? V(crowd->getAgent(crowdIndex_)->npos)
                                     : transform()->position() - Vec3::up * baseOffset;
}

// With no corner ahead this is the agent's own position, so a direction taken from it has zero
// length.
Vector3 NavMeshAgent::steeringTarget() const {
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0) return nextPosition();
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    return ag->ncorners > 0 ? V(ag->cornerVerts) : V(ag->npos);
}

// Starts at the foot point rather than the transform's origin; -1 is NavMesh::AllAreas.
bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    return NavMesh::CalculatePath(nextPosition(), target, -1, path);
}

// The slot, the destination and the arrival flags are not registered; of a walk in progress the
// registry sees only isStopped.
void NavMeshAgent::Register(TypeRegistry& r) {
    r.Type<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .State("isStopped", &NavMeshAgent::isStopped)
        .Op("Stop", &NavMeshAgent::Stop)
        .Op("Resume", &NavMeshAgent::Resume)
        .Op("ResetPath", &NavMeshAgent::ResetPath);
}
