#include "robot/HeroCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlayerOptions.h"
#include "robot/HeroCtrl.h"

namespace {
constexpr float kTurnToCameraShare = 35.0f / 60.0f;

bool Touches(const Vector3& p, float radius, int layers, const Rigidbody* ignore) {
    for (Collider* c : Physics::OverlapSphere(p, radius, layers, QueryTriggerInteraction::Ignore))
        if (!c->isTrigger && (!ignore || c->attachedRigidbody() != ignore)) return true;
    return false;
}

/// The camera's speeds are in degrees per unit of look input per 60 Hz frame, times 0.02. A drag
/// or the touch pad gives a distance moved this frame and is taken as it is; a held key or stick
/// gives a rate and is taken per second, so that it turns as fast at 20 as at 144 frames a
/// second (and exactly as before at 60).
float LookStep(const std::string& axis) {
    const float value = Input::GetAxis(axis);
    if (!Input::AxisIsHeld(axis)) return value * 0.02f;
    return value * 0.02f * Time::unscaledDeltaTime() * 60.0f;
}
}  // namespace

void HeroCamera::Start() {
    hero = transform();
    hCtrl = GetComponent<HeroCtrl>();
    if (Transform* c = cam.get()) {
        const Vector3 e = c->eulerAngles();
        xAngl = e.y;
        yAngl = e.x;
    }
    curDist = desDist = finalDist = heroDistance;
    lens_ = cam ? cam->gameObject()->GetComponentInChildren<Camera>(true) : nullptr;
    parts_.clear();
    if (HeroCtrl* ctrl = hCtrl.get(); ctrl && ctrl->model)
        for (Renderer* r : ctrl->model->gameObject()->GetComponentsInChildren<Renderer>(true))
            parts_.push_back({r, nullptr, nullptr});
}

void HeroCamera::OnDisable() { ApplyFade(1); }

void HeroCamera::LateUpdate() {
    if (!cam || !hero) return;
    camInput.mX = Input::GetAxis("Horizontal_Touch");
    camInput.mY = Input::GetAxis("Vertical_Touch");
    HeroCtrl* ctrl = hCtrl.get();
    if (useIdleOrbit && ctrl) {
        if (ctrl->h == 0 && ctrl->v == 0) {
            ctrl->canRotate = false;
            camState = CameraState::Orbit;
        } else if (camState == CameraState::Orbit) {
            Transform* robot = hero.get();
            const float camYaw = viewDiffers_ ? Quat::EulerAngles(aim_).y : cam->eulerAngles().y;
            const Quaternion yaw = Quat::AngleAxis(camYaw, Vec3::up);
            // One step, taken once: its share must not depend on the frame time, or where the
            // robot heads after an orbit would change with the frame rate. It is the share a
            // 60 Hz frame gives (35 x 1/60), a little over half the way.
            const Quaternion q = Quat::Lerp(robot->rotation(), yaw, kTurnToCameraShare);
            if (auto* rb = robot->gameObject()->GetComponent<Rigidbody>())
                rb->SetRotation(q);
            else
                robot->SetRotation(q);
            ctrl->canRotate = true;
            camState = CameraState::ThirdPerson;
        }
    }
    if (camState == CameraState::ThirdPerson)
        Place(false);
    else if (camState == CameraState::Orbit)
        Place(true);
    if (FramingKill()) ShowKillShot();
}

void HeroCamera::Place(bool orbit) {
    const float dt = Time::deltaTime();
    Transform* robot = hero.get();
    Transform* camera = cam.get();
    desDist = Mathf::Clamp(desDist, minDistance, maxDistance);
    finalDist = desDist;
    if (orbit)
        xAngl += LookStep("Horizontal_Touch") * xSpeed;
    else {
        // The rig turns with the view; the follow mode follows the aim, whatever the view did.
        const float camYaw = viewDiffers_ ? Quat::EulerAngles(aim_).y : camera->eulerAngles().y;
        xAngl = Mathf::LerpAngle(camYaw, robot->eulerAngles().y, std::min(1.0f, dt * rotationDampening));
    }
    if (yAngl < -360) yAngl += 360;
    if (yAngl > 360) yAngl -= 360;
    yAngl = Mathf::Clamp(yAngl, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));

    // Real time, so that the view eases at the same pace in a slow-motion finish.
    const float ease = std::min(1.0f, Time::unscaledDeltaTime() * viewEase);
    const Rigidbody* rb = robot->gameObject()->GetComponent<Rigidbody>();
    const bool rising = rb && !rb->isKinematic() && rb->velocity().y > climbRiseSpeed && !(hCtrl && hCtrl->grounded);
    climbBlend += ((rising ? 1.0f : 0.0f) - climbBlend) * ease;
    if (!rising && climbBlend < 0.001f) climbBlend = 0;
    aim_ = Quat::Euler(yAngl, xAngl, 0);
    const float viewPitch = ClimbPitch(yAngl, climbLookUp, climbBlend);
    viewDiffers_ = viewPitch != yAngl;
    const Quaternion rotation = viewDiffers_ ? Quat::Euler(viewPitch, xAngl, 0) : aim_;
    const Vector3 heroPos = robot->position() + (hCtrl ? hCtrl->visualOffset : Vec3::zero);
    const Vector3 pivot = heroPos + Vector3{0, heroHeight / 1.2f, 0};
    const Vector3 desired = pivot - rotation * Vec3::forward * desDist;

    const Vector3 start = heroPos + Vector3{0, heroHeight, 0};
    const Vector3 end = orbit ? desired : desired - Vector3{0, 1, 0} + Vector3{0, 0, 1};
    RaycastHit hit;
    bool blocked = false;
    if (Physics::Linecast(start, end, hit, collisionLayers, QueryTriggerInteraction::Ignore)) {
        finalDist = Vec3::Distance(start, hit.point) - offsetFromWall;
        if (finalDist <= curDist) {
            curDist = finalDist;
            blocked = true;
        }
    }
    if (!blocked) curDist += (finalDist - curDist) * std::min(1.0f, dt * zoomDampening);

    camera->SetPosition(pivot - rotation * Vec3::forward * curDist);
    camera->SetRotation(rotation);
    if (lens_) KeepLensClear(pivot, rotation);
    yAngl -= LookStep("Vertical_Touch") * ySpeed * (invertMouseY ? -1.0f : 1.0f);
}

void HeroCamera::KeepLensClear(const Vector3& pivot, const Quaternion& rotation) {
    Transform* rig = cam.get();
    Camera* lens = lens_.get();
    // A shake moves the lens inside the rig: the room kept around the rig covers it.
    const Vector3 shake = lens->transform() == rig ? Vec3::zero : lens->transform()->localPosition;
    const float radius = NearPlaneRadius(*lens) + clearanceMargin + Vec3::Magnitude(shake);
    const Rigidbody* body = hero ? hero->gameObject()->GetComponent<Rigidbody>() : nullptr;

    // The obstacle line above only looks along one line from the robot's head; the lens is a
    // small box in front of the rig, beside the robot by the shoulder offset. Sweep it out from
    // the pivot so that no wall, vehicle or ground cuts into the picture.
    const Vector3 wanted = rig->position() + rotation * Vec3::right * shoulderOffset;
    Vector3 place = ClearPlace(pivot, wanted, radius, collisionLayers, body);
    Bounds robot;
    const bool hasBody = RobotBounds(robot);
    if (hasBody) {
        // Pulled in closer than the robot can be framed from: rise over its head rather than
        // film its inside, as far as the space above allows.
        const Vector3 over = ClearOfBody(place, robot, radius, false, craneRamp);
        if (Vec3::Distance(over, place) > 1e-4f) {
            const Vector3 risen = ClearPlace(place, over, radius, collisionLayers, body);
            // A roof or ledge over the robot: below it, then, if there is room.
            if (Vec3::Distance(risen, over) > 1e-3f) {
                const Vector3 sunk = ClearPlace(place, ClearOfBody(place, robot, radius, true, craneRamp), radius,
                                                collisionLayers, body);
                place = DistanceTo(robot, sunk) > DistanceTo(robot, risen) ? sunk : risen;
            } else {
                place = risen;
            }
        }
        // A ceiling over the robot and the ground under it (a nook, the wall behind): step out
        // beside it instead, on the shoulder's side first, rather than film its inside.
        if (DistanceTo(robot, place) < radius) {
            const Vector3 e = robot.extents;
            const float reach = std::max(e.x, e.z) + radius + 0.05f;
            for (float side : {1.0f, -1.0f}) {
                Vector3 out = robot.center + rotation * Vec3::right * (side * reach);
                out.y = place.y;
                const Vector3 beside = ClearPlace(place, out, radius, collisionLayers, body);
                if (DistanceTo(robot, beside) >= radius) {
                    place = beside;
                    break;
                }
            }
        }
    }
    // Something between the lens and the robot (a van it stands behind): rise until it shows,
    // turned down so that the robot keeps its place in the picture.
    const Vector3 target = pivot + rotation * Vec3::right * shoulderOffset;
    // Judged by a point low on the body: the robot's head over a car roof is not the robot seen.
    const Vector3 low = hasBody ? robot.center - Vector3{0, robot.extents.y * 0.5f, 0} : pivot;
    const Vector3 raised = Peek(place, low, radius, body);
    Quaternion view = rotation;
    if (peek > 0) {
        // Only the pitch follows the rise: the yaw stays the aim's.
        const Vector3 aimAt = target - raised;
        const float pitch = -std::atan2(aimAt.y, std::hypot(aimAt.x, aimAt.z)) * Mathf::Rad2Deg;
        view = Quat::Euler(pitch, xAngl, 0);
        rig->SetRotation(view);
        viewDiffers_ = true;
        place = raised;
    }
    rig->SetPosition(place);
    UpdateFade(place, view, shake, hasBody, robot);
}

void HeroCamera::UpdateFade(const Vector3& place, const Quaternion& rotation, const Vector3& shake, bool hasBody,
                            const Bounds& robot) {
    float target = 1;
    if (hasBody && lens_) {
        const Vector3 nearCentre = place + shake + rotation * Vec3::forward * lens_->nearClipPlane;
        target = FadeFor(DistanceTo(robot, nearCentre), fadeNear, fadeFar);
    }
    // Real time, so that the fade keeps its pace in a slow-motion finish.
    robotAlpha += (target - robotAlpha) * std::min(1.0f, Time::unscaledDeltaTime() * fadeRate);
    if (target >= 1 && robotAlpha > 0.995f) robotAlpha = 1;
    ApplyFade(robotAlpha);
}

bool HeroCamera::Sees(const Vector3& from, const Vector3& to, float reach, const Rigidbody* body) const {
    RaycastHit hit;
    if (!Physics::Linecast(from, to, hit, collisionLayers, QueryTriggerInteraction::Ignore)) return true;
    if (body && hit.rigidbody.get() == body) return true;
    return Vec3::Distance(hit.point, to) <= reach;
}

Vector3 HeroCamera::Peek(const Vector3& place, const Vector3& target, float radius, const Rigidbody* body) {
    const float ease = std::min(1.0f, Time::unscaledDeltaTime() * viewEase);
    float wanted = 0;
    // Judged from the lens's own place, not the risen one, so that the rise does not feed itself.
    if (peekHeight > 0 && !Sees(place, target, 0.3f, body)) {
        wanted = peekHeight;
        for (float h = 0.5f; h < peekHeight; h += 0.5f) {
            const Vector3 up = ClearPlace(place, place + Vec3::up * h, radius, collisionLayers, body);
            if (Sees(up, target, 0.3f, body)) {
                wanted = h;
                break;
            }
        }
    }
    peek += (wanted - peek) * ease;
    if (wanted == 0 && peek < 0.01f) peek = 0;
    if (peek == 0) return place;
    return ClearPlace(place, place + Vec3::up * peek, radius, collisionLayers, body);
}

float HeroCamera::ClimbPitch(float pitch, float lookUp, float blend) {
    const float limited = std::max(pitch, -lookUp);
    return pitch + (limited - pitch) * Mathf::Clamp01(blend);
}

void HeroCamera::FrameKill(GameObject* enemy, float seconds) {
    if (!killShot || !enemy || !lens_ || !cam || !hero || seconds <= 0) return;
    // A cut across the scene is motion too: the player asked for a steady view.
    if (PlayerOptions::Current().reduceMotion) return;
    Bounds robot;
    const Vector3 robotAt = RobotBounds(robot) ? robot.center : hero->position() + Vec3::up * (heroHeight / 2);
    Vector3 enemyAt = enemy->transform()->position() + Vec3::up;
    bool any = false;
    Bounds e;
    for (Renderer* r : enemy->GetComponentsInChildren<Renderer>()) {
        if (!r->mesh || !r->isActiveAndEnabled()) continue;
        if (!any)
            e = r->WorldBounds();
        else
            e.Encapsulate(r->WorldBounds());
        any = true;
    }
    if (any) enemyAt = e.center;
    const Camera& lens = *lens_;
    const float radius = NearPlaneRadius(lens) + clearanceMargin;
    const Rigidbody* body = hero->gameObject()->GetComponent<Rigidbody>();
    KillShot::World world;
    world.clearPlace = [&](const Vector3& from, const Vector3& wanted) {
        return ClearPlace(from, wanted, radius, collisionLayers, body);
    };
    // A body is seen when the line ends on it: within its reach of the point aimed at.
    world.seen = [&](const Vector3& from, const Vector3& to) { return Sees(from, to, 1.5f, body); };
    KillShot::Lens l;
    l.fieldOfView = lens.fieldOfView;
    l.aspect = lens.aspect();
    shot_ = KillShot::Choose(robotAt, enemyAt, cam->position(), l, world);
    if (!shot_.found) return;
    shotFrom_ = Time::time();
    shotUntil_ = shotFrom_ + seconds;
}

bool HeroCamera::FramingKill() const { return shot_.found && Time::time() < shotUntil_; }

void HeroCamera::ShowKillShot() {
    Transform* rig = cam.get();
    const float t = Mathf::Clamp01(static_cast<float>((Time::time() - shotFrom_) / (shotUntil_ - shotFrom_)));
    // Along the swept line from the two to the lens: clear all the way.
    const Vector3 place = Vec3::Lerp(shot_.position, shot_.focus, killShotPush * t * t * (3 - 2 * t));
    rig->SetPosition(place);
    rig->SetRotation(shot_.rotation);
    viewDiffers_ = true;
    Bounds robot;
    const bool hasBody = RobotBounds(robot);
    const Vector3 shake = lens_ && lens_->transform() != rig ? lens_->transform()->localPosition : Vec3::zero;
    UpdateFade(place, shot_.rotation, shake, hasBody, robot);
}

bool HeroCamera::RobotBounds(Bounds& out) const {
    bool any = false;
    // The body's capsule where the physics queries see it, beside the meshes where they are drawn.
    if (auto* capsule = hero ? hero->gameObject()->GetComponent<CapsuleCollider>() : nullptr) {
        Vector3 extents{capsule->radius, capsule->radius, capsule->radius};
        extents[capsule->direction] = std::max(capsule->radius, capsule->height * 0.5f);
        out = Bounds{capsule->center, extents}.Transformed(hero->localToWorldMatrix());
        any = true;
    }
    for (const Faded& f : parts_) {
        Renderer* r = f.renderer.get();
        if (!r || !r->mesh || !r->isActiveAndEnabled()) continue;
        const Bounds b = r->WorldBounds();
        if (!any)
            out = b;
        else
            out.Encapsulate(b);
        any = true;
    }
    return any;
}

void HeroCamera::ApplyFade(float alpha) {
    if (alpha >= 1) {
        if (!fadedNow_) return;
        for (Faded& f : parts_)
            if (Renderer* r = f.renderer.get(); r && f.original) r->material = f.original;
        fadedNow_ = false;
        return;
    }
    for (Faded& f : parts_) {
        Renderer* r = f.renderer.get();
        if (!r) continue;
        // The renderer may have been given another material (a skin) since the fade began.
        if (!fadedNow_ || (r->material != f.faded && r->material)) f.original = r->material;
        if (!f.original) continue;
        if (!f.faded) f.faded = f.original->Clone();
        Material& m = *f.faded;
        const std::string name = m.name;
        m = *f.original;
        m.name = name;
        m.color.a = f.original->color.a * alpha;
        if (m.blend == BlendMode::Opaque) m.blend = BlendMode::Transparent;
        r->material = f.faded;
    }
    fadedNow_ = true;
}

float HeroCamera::NearPlaneRadius(const Camera& lens) {
    const float halfHeight = lens.nearClipPlane * std::tan(lens.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * lens.aspect();
    return std::sqrt(lens.nearClipPlane * lens.nearClipPlane + halfHeight * halfHeight + halfWidth * halfWidth);
}

Vector3 HeroCamera::ClearPlace(const Vector3& from, const Vector3& wanted, float radius, int layers,
                               const Rigidbody* ignore) {
    const Vector3 way = wanted - from;
    const float length = Vec3::Magnitude(way);
    Vector3 place = wanted;
    if (length > 1e-4f) {
        RaycastHit hit;
        if (Physics::SphereCast(from, radius, way / length, hit, length, layers, QueryTriggerInteraction::Ignore,
                                ignore))
            place = from + way / length * std::max(0.0f, hit.distance);
    }
    // A sweep does not see what its start already touches (the robot hugging a wall): step back
    // towards the start until the sphere is free.
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps && Touches(place, radius, layers, ignore); ++i)
        place = Vec3::Lerp(wanted, from, static_cast<float>(i) / kSteps);
    return place;
}

Vector3 HeroCamera::ClearOfBody(const Vector3& p, const Bounds& body, float radius, bool under, float ramp) {
    const Vector3 lo = body.min(), hi = body.max();
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    const float across = std::sqrt(dx * dx + dz * dz);
    if (across >= radius + ramp) return p;
    // Already clear above or below the body (looking up at it in flight).
    if (p.y >= hi.y + radius || p.y <= lo.y - radius) return p;
    const float level = under ? lo.y - radius : hi.y + radius;
    // Starting to rise before the body is within reach keeps the move smooth: a camera coming
    // in level with the robot would otherwise have to jump over it at the last moment.
    const float t = ramp > 0 ? Mathf::Clamp01((radius + ramp - across) / ramp) : 1.0f;
    const float share = across <= radius ? 1.0f : t * t * (3 - 2 * t);
    return {p.x, p.y + (level - p.y) * share, p.z};
}

float HeroCamera::FadeFor(float distance, float nearD, float farD) {
    if (farD <= nearD) return distance >= farD ? 1.0f : 0.0f;
    const float t = Mathf::Clamp01((distance - nearD) / (farD - nearD));
    return t * t * (3 - 2 * t);
}

float HeroCamera::DistanceTo(const Bounds& b, const Vector3& p) {
    const Vector3 lo = b.min(), hi = b.max();
    const Vector3 d{std::max({lo.x - p.x, 0.0f, p.x - hi.x}), std::max({lo.y - p.y, 0.0f, p.y - hi.y}),
                    std::max({lo.z - p.z, 0.0f, p.z - hi.z})};
    return Vec3::Magnitude(d);
}

void HeroCamera::Register(TypeRegistry& r) {
    r.Enum<CameraState>({"FirstPerson", "ThirdPerson", "Orbit"});
    r.Type<HeroCamera>("HeroCamera")
        .Field("collisionLayers", &HeroCamera::collisionLayers)
        .Field("heroHeight", &HeroCamera::heroHeight)
        .Field("heroDistance", &HeroCamera::heroDistance)
        .Field("minDistance", &HeroCamera::minDistance)
        .Field("maxDistance", &HeroCamera::maxDistance)
        .Field("zoomRate", &HeroCamera::zoomRate)
        .Field("zoomDampening", &HeroCamera::zoomDampening)
        .Field("xSpeed", &HeroCamera::xSpeed)
        .Field("ySpeed", &HeroCamera::ySpeed)
        .Field("invertMouseY", &HeroCamera::invertMouseY)
        .Field("rotationDampening", &HeroCamera::rotationDampening)
        .Field("offsetFromWall", &HeroCamera::offsetFromWall)
        .Field("useIdleOrbit", &HeroCamera::useIdleOrbit)
        .Field("cam", &HeroCamera::cam)
        .Field("shoulderOffset", &HeroCamera::shoulderOffset)
        .Field("clearanceMargin", &HeroCamera::clearanceMargin)
        .Field("fadeNear", &HeroCamera::fadeNear)
        .Field("fadeFar", &HeroCamera::fadeFar)
        .Field("fadeRate", &HeroCamera::fadeRate)
        .Field("craneRamp", &HeroCamera::craneRamp)
        .Field("climbLookUp", &HeroCamera::climbLookUp)
        .Field("climbRiseSpeed", &HeroCamera::climbRiseSpeed)
        .Field("peekHeight", &HeroCamera::peekHeight)
        .Field("viewEase", &HeroCamera::viewEase)
        .Field("killShot", &HeroCamera::killShot)
        .Field("killShotPush", &HeroCamera::killShotPush)
        .State("camState", &HeroCamera::camState)
        .State("hero", &HeroCamera::hero)
        .State("minAngleY", &HeroCamera::minAngleY)
        .State("maxAngleY", &HeroCamera::maxAngleY)
        .State("xAngl", &HeroCamera::xAngl)
        .State("yAngl", &HeroCamera::yAngl)
        .State("curDist", &HeroCamera::curDist)
        .State("desDist", &HeroCamera::desDist)
        .State("finalDist", &HeroCamera::finalDist)
        .State("hCtrl", &HeroCamera::hCtrl)
        .State("robotAlpha", &HeroCamera::robotAlpha)
        .State("climbBlend", &HeroCamera::climbBlend)
        .State("peek", &HeroCamera::peek);
}
