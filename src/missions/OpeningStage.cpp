/*
 * Stages the surroundings of an opening shot: guns fire when their muzzles light up, people near
 * the threat run away, and cars are kept out of the picture. OnEnable measures the view and
 * collects the muzzles and cars, LateUpdate drives all three groups, and OnDisable puts held cars
 * and runners back on their normal course. A held car's root is not stopped; only its visible
 * pieces are drawn elsewhere, so they have to be restored at the end.
 */
#include "missions/OpeningStage.h"

#include <algorithm>
#include <cmath>

#include "combat/NPCAttack.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/path/PathFollower.h"
#include "platform/path/WaypointPath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace {
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

/// The same turn about the vertical only, so that a car held on a slope or mid-turn stays upright.
Quaternion Heading(const Quaternion& q) {
    // A rotation that looks straight up or down has no heading, and normalizing its zero vector
    // would fail, so identity is returned.
    Vector3 f = Flat(q * Vec3::forward);
    return Vec3::SqrMagnitude(f) < 1e-8f ? Quat::identity : Quat::LookRotation(glm::normalize(f));
}

// Serves both as the name the clip is loaded by and as the name of its state in the animation.
constexpr const char* kRun = "CityRun";
}

// Tests a point against the camera's view as seen from above, with heights ignored. halfWidth is
// the half width per metre of depth: with halfWidth 0.5 and margin 2, a point 10 m ahead counts as
// seen up to 7 m to either side.
bool OpeningStage::InSight(Vector3 lens, Vector3 forward, float halfWidth, float depth, float behind, float margin,
                           Vector3 p) {
    Vector3 f = Flat(forward);
    if (Vec3::SqrMagnitude(f) < 1e-8f) return false;
    f = glm::normalize(f);
    const Vector3 d = Flat(p - lens);
    const float z = glm::dot(d, f);
    if (z < -behind - margin || z > depth + margin) return false;
    // For a unit-length heading this cross product is the sideways distance from the line of
    // sight.
    const float x = std::fabs(d.x * f.z - d.z * f.x);
    // Behind the lens the strip is as wide as the view is `behind` metres out.
    return x <= (z >= 0 ? z : behind) * halfWidth + margin;
}

// Compares squared horizontal distances, so height plays no part and a point exactly on the circle
// counts as near.
bool OpeningStage::Near(Vector3 centre, float radius, Vector3 p) {
    return Vec3::SqrMagnitude(Flat(p - centre)) <= radius * radius;
}

// Distance covered under even braking that ends at `distance`. At speed 10 over 10 m the car needs
// 2 s: after 1 s it has gone 7.5 m, and from 2 s on the full 10 m. A car with no speed stays where
// it is.
float OpeningStage::BrakeTravel(float speed, float distance, float t) {
    if (speed <= 0 || distance <= 0 || t <= 0) return 0;
    const float stopAfter = 2 * distance / speed;
    if (t >= stopAfter) return distance;
    return speed * t - 0.5f * (speed / stopAfter) * t * t;
}

// Returns 1 if the next point leads away from the threat, otherwise -1. With the threat at x = 0
// and the person at x = 5, a next point at x = 8 gives 1 and one at x = 2 gives -1; a sideways
// path counts as away.
int OpeningStage::FleeWay(Vector3 at, Vector3 toward, Vector3 threat) {
    return glm::dot(Flat(toward - at), Flat(at - threat)) >= 0 ? 1 : -1;
}

// Moves `at` along the points by `metres`, updating `toward` as points are reached. Starting at 0
// with points at 3 and 10, a step of 5 passes the first point and ends at 5, heading for the
// second.
void OpeningStage::Walk(const std::vector<Vector3>& points, bool closed, int way, int& toward, Vector3& at,
                        float metres) {
    const int n = static_cast<int>(points.size());
    if (n == 0 || metres <= 0) return;
    toward = std::clamp(toward, 0, n - 1);
    // Points lying on one another use up no metres, so without this limit a closed path made only
    // of such points would loop for ever.
    for (int guard = 0; guard < 4 * n + 4; ++guard) {
        const Vector3 target = points[toward];
        const float d = Vec3::Distance(at, target);
        if (d > metres) {
            at += (target - at) / d * metres;
            return;
        }
        at = target;
        metres -= d;
        int next = toward + way;
        // The double modulo also wraps backwards: with 4 points, going back from 0 gives -1 and
        // then 3. On an open path `toward` stays at the end point, so later calls leave the walker
        // there.
        if (closed)
            next = (next % n + n) % n;
        else if (next < 0 || next >= n)
            return;
        toward = next;
        if (metres <= 0) return;
    }
}

// True where a car would disturb the scene: in the camera's view, around the threat or around an
// active victim. The margin widens all three areas.
bool OpeningStage::KeptClear(Vector3 p, float margin) const {
    if (InSight(lens_, lensForward_, halfWidth_, depth_, behindLens, margin, p)) return true;
    if (Near(threat, sceneRadius + margin, p)) return true;
    for (const auto& v : victims)
        if (const Transform* t = v.get();
            t && t->gameObject()->activeInHierarchy() && Near(t->position(), victimRadius + margin, p))
            return true;
    return false;
}

void OpeningStage::OnEnable() {
    // The constant seed restarts the same sequence of stray values on each enable.
    rng_.seed(20270104);
    shotsFired = peopleFleeing = carsHeld = 0;
    lens_ = transform()->position();
    lensForward_ = transform()->forward();
    if (const Camera* cam = GetComponent<Camera>())
        halfWidth_ = std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) * cam->aspect();
    // Without a set depth, the view reaches to the far edge of the scene's circle: a threat 30 m
    // away with a radius of 10 gives 40. Depth and width are measured only here, while LateUpdate
    // refreshes the lens position and direction.
    depth_ = sightDepth > 0 ? sightDepth : Vec3::Magnitude(Flat(threat - lens_)) + sceneRadius;

    shooters_.clear();
    // Each muzzle starts as unlit, so one already lit on the first late update fires at once.
    for (const auto& s : shooters) shooters_.push_back({s, false});
    runners_.clear();
    cars_.clear();
    if (GameObject* city = traffic.get()) {
        for (Transform* child : city->transform()->children()) {
            if (!child->GetComponent<PathFollower>()) continue;
            Car c;
            c.car = child->gameObject();
            // Cars already inside the area are marked so that they are not stopped there but may
            // drive out first. Adding brakeDistance to the margin starts the braking early enough
            // to end before the clearance is used up.
            c.startedInside = KeptClear(child->position(), clearance + brakeDistance);
            // Only pieces without a collider of their own are recorded and later drawn elsewhere;
            // the others stay with the car's root.
            for (Transform* piece : child->children())
                if (!piece->GetComponent<Collider>())
                    c.looks.push_back({piece, piece->localPosition, piece->localRotation});
            cars_.push_back(std::move(c));
        }
    }
}

void OpeningStage::OnDisable() {
    for (Car& c : cars_) {
        // Cars that were not held never had their pieces moved. The held ones get their recorded
        // local poses back, and so appear at the root's current place again.
        if (!c.held) continue;
        for (const Piece& p : c.looks)
            if (Transform* t = p.node.get()) {
                t->localPosition = p.position;
                t->localRotation = p.rotation;
            }
    }
    cars_.clear();
    for (Runner& r : runners_) {
        GameObject* person = r.person.get();
        if (!person) continue;
        auto* follower = person->GetComponent<PathFollower>();
        const int n = static_cast<int>(r.points.size());
        if (follower && n > 0) {
            // The follower heads for the next point of its own way round.
            int next = r.way > 0 ? r.toward : r.toward + 1;
            follower->currentIndex = r.closed ? next % n : std::min(next, n - 1);
            follower->Resume();
        }
        if (auto* anim = person->GetComponent<Animation>(); anim && anim->clip) anim->CrossFade(anim->clip->name, 0.3f);
    }
    runners_.clear();
}

// Aims along the muzzle's parent, or the muzzle itself if it has none. The stray is added to a
// unit forward vector, so a shotSpread of 0.02 moves the aim by up to 2 cm per metre on each axis.
void OpeningStage::Fire(Transform& muzzle) {
    const Transform* gun = muzzle.parent() ? muzzle.parent() : &muzzle;
    std::uniform_real_distribution<float> stray(-shotSpread, shotSpread);
    Vector3 dir = gun->forward() + gun->right() * stray(rng_) + gun->up() * stray(rng_);
    dir = glm::normalize(dir);
    const Vector3 from = muzzle.position();
    RaycastHit hit;
    // The ray starts 0.3 m ahead of the muzzle, so a collider lying wholly within that stretch is
    // not struck. With no hit, the shot is shown to its full range.
    const Vector3 to = Physics::Raycast(from + dir * 0.3f, dir, hit, shotRange, Physics::DefaultRaycastLayers,
                                        QueryTriggerInteraction::Ignore)
                           ? hit.point
                           : from + dir * shotRange;
    // Shown the way an enemy's round is; it strikes nobody.
    NPCAttack::ShotFired.Raise(from, to, false);
    ++shotsFired;
}

void OpeningStage::StartRunning(GameObject& person, PathFollower& follower, const WaypointPath& route) {
    Runner r;
    r.person = &person;
    // The points are copied, so the run no longer depends on the path object.
    for (int i = 0; i < route.Count(); ++i) r.points.push_back(route.GetPoint(i));
    r.closed = route.closed;
    if (r.points.empty()) return;
    const int n = static_cast<int>(r.points.size());
    r.toward = std::clamp(follower.currentIndex, 0, n - 1);
    const Vector3 at = person.transform()->position();
    r.way = FleeWay(at, r.points[r.toward], threat);
    // The follower's index names the point ahead, so turning round means heading for the one
    // before it. On an open route index 0 has none before it and is kept.
    if (r.way < 0) r.toward = r.closed ? (r.toward - 1 + n) % n : std::max(r.toward - 1, 0);
    // LateUpdate passes over paused followers, so this also keeps the same person from being added
    // as a runner twice.
    follower.Pause(0);
    if (auto* anim = person.GetComponent<Animation>()) {
        // The clip is loaded only if the person lacks it. If it cannot be loaded, the person still
        // runs but keeps the current animation.
        if (!anim->GetState(kRun))
            if (auto run = AnimationClip::Load(kRun)) anim->AddClip(run, kRun);
        if (anim->GetState(kRun)) anim->CrossFade(kRun, 0.2f);
    }
    runners_.push_back(std::move(r));
    ++peopleFleeing;
}

// Freezes the car's starting point, heading and speed for the braking that ShowHeld draws, and
// picks the stopping distance. The follower itself is left running.
void OpeningStage::Hold(Car& c) {
    Transform* t = c.car->transform();
    c.held = true;
    c.braking = 0;
    c.stopFrom = t->position();
    c.heading = Heading(t->rotation());
    const auto* follower = c.car->GetComponent<PathFollower>();
    // A car that was standing or paused gets speed 0, which makes BrakeTravel keep it in place.
    c.speed = follower && follower->isFollowing && !follower->isPaused ? follower->speed : 0;
    c.stopIn = brakeDistance;
    // A car coming up behind one already held stops short of it.
    const Vector3 f = c.heading * Vec3::forward;
    for (const Car& other : cars_) {
        if (!other.held || &other == &c) continue;
        const Vector3 stopped = other.stopFrom + other.heading * Vec3::forward * other.stopIn;
        const Vector3 d = Flat(stopped - c.stopFrom);
        const float along = glm::dot(d, f);
        // Only cars ahead and within 2.5 m of this car's line count. If one comes to rest 12 m
        // ahead and queueGap is 5, this car stops within 7 m at most.
        if (along > 0 && Vec3::Magnitude(d - f * along) < 2.5f) c.stopIn = std::min(c.stopIn, along - queueGap);
    }
    // The gap can make the distance zero or negative when cars are close; BrakeTravel would then
    // return 0 and stop a moving car dead.
    c.stopIn = std::max(c.stopIn, 0.5f);
    ++carsHeld;
}

void OpeningStage::ShowHeld(Car& c, float dt) {
    c.braking += dt;
    Transform* root = c.car->transform();
    const Vector3 at = c.stopFrom + c.heading * Vec3::forward * BrakeTravel(c.speed, c.stopIn, c.braking);
    const Quaternion toLocal = glm::inverse(root->rotation());
    const Vector3 rootAt = root->position();
    for (const Piece& p : c.looks)
        if (Transform* t = p.node.get()) {
            // Cancels the root's own motion by turning the wanted world pose into the root's
            // frame. Without rotation, a root at 10, a held car at 4 and a piece offset of 1 give
            // a local position of -5, which is 5 in the world.
            t->localPosition = toLocal * (at + c.heading * p.position - rootAt);
            t->localRotation = toLocal * c.heading * p.rotation;
        }
}

void OpeningStage::LateUpdate() {
    const float dt = Time::deltaTime();
    lens_ = transform()->position();
    lensForward_ = transform()->forward();

    for (Shooter& s : shooters_) {
        Transform* m = s.muzzle.get();
        // The flash counts as lit only while it is active and not scaled down to almost nothing.
        // One shot is fired on the change from dark to lit, so a flash lasting several frames
        // gives one round.
        const bool lit = m && m->gameObject()->activeInHierarchy() && m->lossyScale().x > 0.01f;
        if (lit && !s.lit) Fire(*m);
        s.lit = lit;
    }

    for (Car& c : cars_) {
        GameObject* car = c.car.get();
        if (!car || !car->activeInHierarchy()) continue;
        if (c.held) {
            ShowHeld(c, dt);
            continue;
        }
        const bool near = KeptClear(car->transform()->position(), clearance + brakeDistance);
        if (c.startedInside) {
            // The mark is dropped once the car has left the area; if it comes back later, it is
            // held like the others.
            c.startedInside = near;
        } else if (near) {
            Hold(c);
            // Drawn in the same frame with no time added, so braking starts exactly from the place
            // where the car was caught.
            ShowHeld(c, 0);
        }
    }

    if (GameObject* crowd = people.get()) {
        for (Transform* child : crowd->transform()->children()) {
            GameObject* person = child->gameObject();
            if (!person->activeInHierarchy()) continue;
            auto* follower = person->GetComponent<PathFollower>();
            const WaypointPath* route = follower ? follower->path.get() : nullptr;
            // People without a route, or who are standing or paused, are left alone even close to
            // the threat.
            if (!route || !follower->isFollowing || follower->isPaused) continue;
            if (Near(threat, fleeRadius, child->position())) StartRunning(*person, *follower, *route);
        }
    }
    // Runners stay in the list until OnDisable, so they keep running after they have left
    // fleeRadius.
    for (Runner& r : runners_) {
        GameObject* person = r.person.get();
        if (!person) continue;
        Transform* t = person->transform();
        Vector3 at = t->position();
        const Vector3 was = at;
        Walk(r.points, r.closed, r.way, r.toward, at, runSpeed * dt);
        t->SetPosition(at);
        const Vector3 moved = Flat(at - was);
        // Someone who has not moved, such as at the end of an open route, keeps their facing.
        // Turning is limited to 720 degrees a second, which is 12 degrees in a frame of 1/60 s.
        if (Vec3::SqrMagnitude(moved) > 1e-8f)
            t->SetRotation(Quat::RotateTowards(t->rotation(), Quat::LookRotation(glm::normalize(moved)), 720 * dt));
    }
}

void OpeningStage::Register(TypeRegistry& r) {
    // The three State entries are running totals that OnEnable sets to zero; the Field entries are
    // only read by the code here.
    r.Type<OpeningStage>("OpeningStage")
        .Field("shooters", &OpeningStage::shooters)
        .Field("shotRange", &OpeningStage::shotRange)
        .Field("shotSpread", &OpeningStage::shotSpread)
        .Field("threat", &OpeningStage::threat)
        .Field("sceneRadius", &OpeningStage::sceneRadius)
        .Field("people", &OpeningStage::people)
        .Field("fleeRadius", &OpeningStage::fleeRadius)
        .Field("runSpeed", &OpeningStage::runSpeed)
        .Field("traffic", &OpeningStage::traffic)
        .Field("victims", &OpeningStage::victims)
        .Field("victimRadius", &OpeningStage::victimRadius)
        .Field("sightDepth", &OpeningStage::sightDepth)
        .Field("behindLens", &OpeningStage::behindLens)
        .Field("brakeDistance", &OpeningStage::brakeDistance)
        .Field("clearance", &OpeningStage::clearance)
        .Field("queueGap", &OpeningStage::queueGap)
        .State("shotsFired", &OpeningStage::shotsFired)
        .State("peopleFleeing", &OpeningStage::peopleFleeing)
        .State("carsHeld", &OpeningStage::carsHeld);
}
