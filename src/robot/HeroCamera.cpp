#include "robot/HeroCamera.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "robot/HeroCtrl.h"

namespace {
constexpr float kTurnToCameraShare = 35.0f / 60.0f;

/// The camera's speeds are in degrees per unit of look input per 60 Hz frame, times 0.02. A drag
/// or the touch pad gives a distance moved this frame and is taken as it is; a held key or stick
/// gives a rate and is taken per second, so that it turns as fast at 20 as at 144 frames a
/// second (and exactly as before at 60).
float LookStep(const std::string& axis) {
    const float value = Input::GetAxis(axis);
    if (!Input::AxisIsHeld(axis)) return value * 0.02f;
    return value * 0.02f * Time::unscaledDeltaTime() * 60.0f;
}
}

void HeroCamera::Start() {
    hero = transform();
    hCtrl = GetComponent<HeroCtrl>();
    if (Transform* c = cam.get()) {
        const Vector3 e = c->eulerAngles();
        xAngl = e.y;
        yAngl = e.x;
    }
    curDist = desDist = finalDist = heroDistance;
}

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
            const Quaternion yaw = Quat::AngleAxis(cam->eulerAngles().y, Vec3::up);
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
}

void HeroCamera::Place(bool orbit) {
    const float dt = Time::deltaTime();
    Transform* robot = hero.get();
    Transform* camera = cam.get();
    desDist = Mathf::Clamp(desDist, minDistance, maxDistance);
    finalDist = desDist;
    if (orbit)
        xAngl += LookStep("Horizontal_Touch") * xSpeed;
    else
        xAngl =
            Mathf::LerpAngle(camera->eulerAngles().y, robot->eulerAngles().y, std::min(1.0f, dt * rotationDampening));
    if (yAngl < -360) yAngl += 360;
    if (yAngl > 360) yAngl -= 360;
    yAngl = Mathf::Clamp(yAngl, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));

    const Quaternion rotation = Quat::Euler(yAngl, xAngl, 0);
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
    yAngl -= LookStep("Vertical_Touch") * ySpeed * (invertMouseY ? -1.0f : 1.0f);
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
        .State("camState", &HeroCamera::camState)
        .State("hero", &HeroCamera::hero)
        .State("minAngleY", &HeroCamera::minAngleY)
        .State("maxAngleY", &HeroCamera::maxAngleY)
        .State("xAngl", &HeroCamera::xAngl)
        .State("yAngl", &HeroCamera::yAngl)
        .State("curDist", &HeroCamera::curDist)
        .State("desDist", &HeroCamera::desDist)
        .State("finalDist", &HeroCamera::finalDist)
        .State("hCtrl", &HeroCamera::hCtrl);
}
