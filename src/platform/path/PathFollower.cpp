/*
 * Moves an object from point to point of a path, covering speed times frame time in each Update.
 * Starting, stopping and pausing only change flags and counters; Update reads them, walks the
 * path, sets position and facing, and last calls the end operation. currentIndex, the point ahead,
 * is shared by the walk and by progress().
 */
#include "platform/path/PathFollower.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

void PathFollower::Start() {
    if (followOnStart) StartFollowing();
}

void PathFollower::StartFollowing() {
    if (!path && !warned_) {
        warned_ = true;
        Debug::Log("PathFollower on " + gameObject()->Path() + ": no path to follow");
    }
    // distanceTravelled is cleared here and not in Stop, so the total can still be read after a
    // stop.
    if (!isFollowing) {
        currentIndex = 0;
        distanceTravelled = 0;
    }
    isFollowing = true;
    isPaused = false;
    timedPause_ = false;
}

void PathFollower::Stop() {
    isFollowing = false;
    isPaused = false;
    timedPause_ = false;
    currentIndex = 0;
}

void PathFollower::Pause(float seconds) {
    isPaused = true;
    timedPause_ = seconds > 0;
    pauseLeft_ = timedPause_ ? seconds : 0.0f;
}

void PathFollower::Resume() {
    isPaused = false;
    timedPause_ = false;
    pauseLeft_ = 0;
}

float PathFollower::progress() const {
    const WaypointPath* p = path.get();
    if (!p || p->Count() < 2 || currentIndex <= 0) return 0;
    float total = p->Length();
    if (total <= 0) return 0;
    float covered = 0;
    // Whole legs behind are summed first, then the part of the current one. With points at 0, 10
    // and 20 on a line, index 2 and the object at 15, that is 10 + 5 of 20, so 0.75.
    for (int i = 1; i < currentIndex && i < p->Count(); ++i)
        covered += Vec3::Distance(p->GetPoint(i - 1), p->GetPoint(i));
    covered += Vec3::Distance(p->GetPoint(currentIndex - 1), transform()->position());
    return Mathf::Clamp01(covered / total);
}

void PathFollower::Face(const Vector3& heading, float dt) {
    // Without movement the heading is zero and gives no direction, so the rotation stays.
    if (!orientToPath || Vec3::SqrMagnitude(heading) < 1e-10f) return;
    Quaternion want = Quat::LookRotation(heading);
    Transform* t = transform();
    // At 90 degrees per second, a frame of 0.1 s turns it by at most 9 degrees.
    t->SetRotation(turnSpeed > 0 ? Quat::RotateTowards(t->rotation(), want, turnSpeed * dt) : want);
}

void PathFollower::Update() {
    if (!isFollowing) return;
    const float dt = Time::deltaTime();
    if (isPaused) {
        if (!timedPause_) return;
        // The frame that uses up the pause does not move; motion begins with the next Update.
        pauseLeft_ -= dt;
        if (pauseLeft_ > 0) return;
        Resume();
        return;
    }
    WaypointPath* p = path.get();
    if (!p || p->Count() == 0) return;
    Transform* t = transform();
    Vector3 pos = t->position();
    Vector3 heading(0);
    float remaining = speed * dt;
    bool reachedEnd = false;
    // Bounded: a path whose points coincide would otherwise never use up the distance.
    for (int guard = 0; remaining > 0 && guard < 256; ++guard) {
        const int n = p->Count();
        Vector3 target = p->GetPoint(currentIndex);
        Vector3 d = target - pos;
        float dist = Vec3::Magnitude(d);
        // One frame may pass several points: with 3 m left and the next point 1 m away, the object
        // lands on it and spends the other 2 m beyond.
        if (dist > remaining) {
            pos += d / dist * remaining;
            distanceTravelled += remaining;
            heading = d;
            break;
        }
        pos = target;
        remaining -= dist;
        distanceTravelled += dist;
        // A point already underfoot keeps the earlier heading.
        if (dist > 1e-6f) heading = d;
        if (currentIndex + 1 < n) {
            ++currentIndex;
        } else if (p->closed) {
            currentIndex = 0;
        } else {
            reachedEnd = true;
            if (!loop) {
                isFollowing = false;
                break;
            }
            // The jump uses none of the remaining distance and is not added to distanceTravelled.
            // Standing on point 0, it heads for point 1, if there is one.
            pos = p->GetPoint(0);
            currentIndex = n > 1 ? 1 : 0;
        }
    }
    t->SetPosition(pos);
    Face(heading, dt);
    // Position and flags are settled before the operation runs, so it may start or stop this
    // follower.
    if (!reachedEnd || endOperation.empty()) return;
    GameObject* target = endTarget ? endTarget.get() : gameObject();
    bool any = false;
    // Receivers are gathered before the first call, since an operation may change the component
    // list.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->components())
        if (const TypeInfo* info = c->Type(); info && info->FindOperation(endOperation))
            receivers.emplace_back(c.get());
    // The call stands left of ||, so one success does not keep later receivers from being called.
    for (auto& r : receivers)
        if (Component* c = r.get()) any = CallOperation(*c, endOperation) || any;
    if (!any)
        Debug::Log("PathFollower on " + gameObject()->Path() + ": no behaviour on " + target->Path() +
                   " has the operation " + endOperation);
}

void PathFollower::Register(TypeRegistry& r) {
    r.Type<PathFollower>("PathFollower")
        .Field("path", &PathFollower::path)
        .Field("speed", &PathFollower::speed)
        .Field("loop", &PathFollower::loop)
        .Field("orientToPath", &PathFollower::orientToPath)
        .Field("turnSpeed", &PathFollower::turnSpeed)
        .Field("followOnStart", &PathFollower::followOnStart)
        .Field("endOperation", &PathFollower::endOperation)
        .Field("endTarget", &PathFollower::endTarget)
        .State("currentIndex", &PathFollower::currentIndex)
        .State("isFollowing", &PathFollower::isFollowing)
        .State("isPaused", &PathFollower::isPaused)
        .State("distanceTravelled", &PathFollower::distanceTravelled)
        .Op("StartFollowing", &PathFollower::StartFollowing)
        .Op("Stop", &PathFollower::Stop)
        .Op("Pause", &PathFollower::Pause)
        .Op("Resume", &PathFollower::Resume)
        .Op("SetSpeed", &PathFollower::SetSpeed);
}
