#pragma once
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/render/Bounds.h"
#include "robot/KillShot.h"

class Camera;
class HeroCtrl;
class Material;
class Renderer;
class Rigidbody;

/// View mode of the follow camera; this game uses ThirdPerson and Orbit.
enum class CameraState : int32_t { FirstPerson = 0, ThirdPerson = 1, Orbit = 2 };

/// This frame's touch input of the camera.
struct CamInput {
    float mX = 0;
    float mY = 0;
    float mSW = 0;
};

/// Places the game camera behind and above the robot it sits on: follows the robot's yaw while
/// the stick moves, orbits freely while it rests, and pulls in when a wall is in the way. When the
/// rig holds a lens (a Camera), the lens is also kept out of walls, vehicles and the robot, and
/// the robot fades while the lens is too close to frame it.
class HeroCamera : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    int collisionLayers = Physics::AllLayers;
    float heroHeight = 2;
    float heroDistance = 5;
    float minDistance = 2;
    float maxDistance = 10;
    int zoomRate = 200;
    float zoomDampening = 5;
    float xSpeed = 200;
    float ySpeed = 200;
    bool invertMouseY = false;
    float rotationDampening = 3;
    float offsetFromWall = 0.1f;
    bool useIdleOrbit = true;
    CameraState camState = CameraState::ThirdPerson;
    Ref<Transform> cam;
    Ref<Transform> hero;
    int minAngleY = -50;
    int maxAngleY = 60;
    float xAngl = 0;
    float yAngl = 0;
    float curDist = 0;
    float desDist = 0;
    float finalDist = 0;
    Ref<HeroCtrl> hCtrl;
    CamInput camInput;
    /// Sideways shift of the camera, to the right in metres, so that the line of sight passes
    /// beside the robot instead of through it; 0 looks straight over its back.
    float shoulderOffset = 0;
    /// Room kept around the lens's near plane, beyond the near plane itself.
    float clearanceMargin = 0.08f;
    /// Distances of the near plane from the robot's body at which the robot is gone and whole.
    float fadeNear = 0.35f;
    float fadeFar = 1.6f;
    /// How far beyond the robot's reach the camera starts rising over it when pulled in.
    float craneRamp = 1.0f;
    /// How fast the robot's visibility follows its target, per second of real time.
    float fadeRate = 10;
    /// How visible the robot is now, 0..1.
    float robotAlpha = 1;
    /// While the robot rises faster than `climbRiseSpeed` (m/s), the view looks up by at most
    /// `climbLookUp` degrees, so that the horizon stays in the picture; the aim (and the flight
    /// it steers) keeps the pitch the player chose.
    float climbLookUp = 12;
    float climbRiseSpeed = 1.5f;
    /// Most the lens rises to see the robot over something standing between them (a van).
    float peekHeight = 3;
    /// How fast the climbing view and the rise over an obstacle come and go, per real second.
    float viewEase = 3;
    /// Frames the last kill of a level; off: the chase view stays through it.
    bool killShot = true;
    /// Share of its distance the camera drifts towards the two through the kill's shot.
    float killShotPush = 0.12f;
    /// Share of the climbing view in use now, 0..1, and how high the lens peeks now.
    float climbBlend = 0;
    float peek = 0;

    void Start() override;
    /// Every frame after movement and animation: places the camera.
    void LateUpdate() override;
    void OnDisable() override;

    /// Radius of a sphere around the lens that holds its whole near plane.
    static float NearPlaneRadius(const Camera& lens);
    /// Where the lens can stand on the way from `from` to `wanted` with a sphere of `radius`
    /// clear of every collider on `layers` (the `ignore` body aside): the sweep stops short of
    /// what it meets, and a start already touching something steps back towards `from`.
    static Vector3 ClearPlace(const Vector3& from, const Vector3& wanted, float radius, int layers,
                              const Rigidbody* ignore);
    /// `p` raised (lowered when `under`) so that a sphere of `radius` there is clear of `body`:
    /// a place more than `ramp` beyond reach is kept, one closer rises smoothly until, within
    /// reach, it is a radius over the body's top.
    static Vector3 ClearOfBody(const Vector3& p, const Bounds& body, float radius, bool under, float ramp);
    /// The robot's visibility for a near plane `distance` metres from its body: 0 up to
    /// `nearD`, 1 from `farD`, eased between.
    static float FadeFor(float distance, float nearD, float farD);
    /// Distance from a point to a box (0 inside).
    static float DistanceTo(const Bounds& b, const Vector3& p);
    /// The view's pitch for an aim pitch while climbing: looking up by no more than `lookUp`
    /// degrees, `blend` (0..1) of the way from the aim's own pitch.
    static float ClimbPitch(float pitch, float lookUp, float blend);

    /// Cuts to a view of the robot and `enemy` (just brought down) for `seconds` of game time,
    /// then back; nothing when switched off, under reduced motion or with no clear view.
    void FrameKill(GameObject* enemy, float seconds);
    /// True while the kill's shot is on.
    bool FramingKill() const;
    /// True when the view last placed looks elsewhere than the player aims: then the aim, not
    /// the lens, is what steers.
    bool ViewDiffersFromAim() const { return viewDiffers_; }
    /// Forward direction of the player's aim as last placed.
    Vector3 AimForward() const { return aim_ * Vec3::forward; }

private:
    void Place(bool orbit);
    /// Keeps the placed rig's lens out of walls and the robot, and fades the robot.
    void KeepLensClear(const Vector3& pivot, const Quaternion& rotation);
    bool RobotBounds(Bounds& out) const;
    void ApplyFade(float alpha);
    void UpdateFade(const Vector3& place, const Quaternion& rotation, const Vector3& shake, bool hasBody,
                    const Bounds& robot);
    /// Rises over an obstacle hiding the robot from `place`; returns where the lens stands.
    Vector3 Peek(const Vector3& place, const Vector3& target, float radius, const Rigidbody* body);
    bool Sees(const Vector3& from, const Vector3& to, float reach, const Rigidbody* body) const;
    void ShowKillShot();

    Ref<Camera> lens_;
    struct Faded {
        Ref<Renderer> renderer;
        std::shared_ptr<Material> original;
        std::shared_ptr<Material> faded;
    };
    std::vector<Faded> parts_;
    bool fadedNow_ = false;
    Quaternion aim_ = Quat::identity;
    bool viewDiffers_ = false;
    KillShot::Pose shot_;
    double shotFrom_ = 0, shotUntil_ = -1;
};
