#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

class Animator;
class CapsuleCollider;
class Rigidbody;
class HeroControllerExtension;
class HeroCamera;

/// Mode of movement of the general character controller; this game drives Base and Fly.
enum class BaseState : int32_t { Base = 0, Climb = 1, Swim = 2, Fly = 3, Combat = 4, PhysX = 5 };

/// Hand-held weapon of the general controller; the robot keeps None throughout.
enum class WeaponState : int32_t { None = 0, Sword = 1, Bow = 2, Rifle = 3, Pistol = 4 };

/// The robot's animation sets, each optional.
struct AnimControllers {
    std::shared_ptr<AnimatorController> baseC;
    std::shared_ptr<AnimatorController> climb;
    std::shared_ptr<AnimatorController> swim;
    std::shared_ptr<AnimatorController> fly;
    std::shared_ptr<AnimatorController> baseCWithPersonInHand;
    std::shared_ptr<AnimatorController> flyWithPersonInHand;
};

/// Scene data writes the sets as {"baseC": "robotBaseC", "fly": "robotFly", ...}.
template <>
struct FieldTraits<AnimControllers> {
    static void Read(const Value& v, AnimControllers& out, LoadContext& ctx);
    static Value Write(const AnimControllers& a);
};

/// Moves the player's robot: walking by root motion, flight by velocity, take-off and landing
/// on request, and the person-in-hand animation sets.
class HeroCtrl : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using FlyingStopped = Event<>;
    /// The flight state has settled after a StartFlying or StopFlying request.
    static inline FlyingStopped RobotFlyingStopped;

    int groundLayers = Physics::AllLayers;
    int wallRunLayers = Physics::AllLayers;
    bool canRotate = true;
    float rotSpeed = 90;
    float baseDrag = 0;
    float animSpeed = 1.2f;
    float moveSpeed = 1.5f;
    float groundedDistance = 1.5f;
    float setFloatDampTime = 0.15f;
    bool canDrawHolster = true;
    bool canWallRun = true;
    bool canFly = true;
    float flySpeed = 7.5f;
    float flyRotSpeed = 1;
    float flyDrag = 1.4f;
    float diveRotSpeed = 1;
    bool useIdleFeetPlacement = true;
    Ref<Transform> rootBone;
    AnimControllers animCtrl;

    BaseState baseState = BaseState::Base;
    WeaponState weaponState = WeaponState::None;
    bool grounded = false;
    RaycastHit groundHit;
    float h = 0, v = 0;
    float mX = 0;
    bool doCombat = false;
    bool doFly = false;
    bool isFlying = false;
    bool isNotFlying = false;
    bool isPersonInHand = false;
    float groundTime = 0;
    float curAngle = 0;
    AnimatorStateInfo st;
    Ref<GameObject> cam;
    std::vector<Ref<Transform>> bones;
    /// Where the body will be at this frame's time, less where the last physics step left it:
    /// the model and the camera add it so that flight does not judder between steps.
    Vector3 visualOffset{0, 0, 0};
    /// The node holding the robot's meshes, shifted by visualOffset; none: nothing is shifted.
    Ref<Transform> model;

    /// Requests take-off: a 0.1 s pulse of doFly, repeated until the robot flies.
    void StartFlying();
    /// Requests landing: a 0.1 s pulse of doFly, repeated until the robot walks.
    void StopFlying();
    /// True exactly while flying.
    bool PlayerState() const { return baseState == BaseState::Fly; }
    /// Begins carrying a person, only while walking empty-handed.
    void PickUpPerson();
    void SetPickUpAnimValue(bool value);
    /// Makes the walking set with a person in hand current.
    void ChangeAnimator();
    /// Lands and returns to the empty-handed walking set.
    void GotoNormalMode();
    bool Grounded() const { return grounded; }
    /// The animation set now played, or null.
    std::shared_ptr<AnimatorController> CurrentSet() const;
    /// Name of the current animation set, for scenarios.
    std::string currentSet() const;
    /// Body speed, for scenarios and tuning.
    float speed() const;
    /// Height of the robot's origin, for scenarios.
    float height() const { return transform()->position().y; }

    void Start() override;
    /// The physics step: input, ground probe, animation parameters and the mode's step.
    void FixedUpdate() override;
    void Update() override;
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layer) override;
    /// The dive pitch, after the pose of this frame is written.
    void LateUpdate() override;

    Routine WallRunCoolDown(float sec);
    Routine IsFlyStarted();
    Routine IsFlyStopped();

private:
    void BaseStep(float dt);
    void FlyStep(float dt);
    void WallRun();
    void Turn(float degrees);
    void SetSet(const std::shared_ptr<AnimatorController>& set);
    void SetFlyParticles(bool on);
    HeroCamera* FollowCamera() const;
    /// Where flight steers: the player's aim, which the follow camera's view may differ from.
    Vector3 SteerForward() const;

    Ref<Animator> anim_;
    Ref<CapsuleCollider> capsule_;
    Ref<Rigidbody> rb_;
    Ref<HeroControllerExtension> extension_;
    float sinceStep_ = 0;
};
