/*
 * Drives the player's robot: FixedUpdate reads the input axes, probes the ground and hands over to
 * BaseStep or FlyStep, whichever baseState selects. On foot the animation moves the robot through
 * OnAnimatorMove; in flight FlyStep writes the body's velocity, and LateUpdate tilts the root
 * bone. The mode changes inside those two steps, on doFly, which StartFlying and StopFlying pulse
 * through short coroutines, while isFlying and isNotFlying keep one pulse from switching twice.
 * Start has to run first, since it caches the animator, capsule, body and extension that the steps
 * use.
 */
#include "robot/HeroCtrl.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "robot/HeroCamera.h"
#include "robot/HeroControllerExtension.h"
#include "session/SoundManager.h"

namespace {
/// Climb and descent speed as a share of the flying speed.
constexpr float kClimbShare = 0.75f;

// Entry i here and entry i of kSetMembers mean the same set, and the loops over them use a literal
// 6. A new set needs an entry at the same place in both tables and a higher count in Read, Write
// and currentSet.
const char* const kSetNames[] = {"baseC", "climb", "swim", "fly", "baseCWithPersonInHand", "flyWithPersonInHand"};

std::shared_ptr<AnimatorController> AnimControllers::*const kSetMembers[] = {&AnimControllers::baseC,
                                                                             &AnimControllers::climb,
                                                                             &AnimControllers::swim,
                                                                             &AnimControllers::fly,
                                                                             &AnimControllers::baseCWithPersonInHand,
                                                                             &AnimControllers::flyWithPersonInHand};

// Lists t itself and then its whole subtree, depth first, so the list built in Start also contains
// the robot's own object.
void CollectBones(Transform* t, std::vector<Ref<Transform>>& out) {
    out.push_back(t);
    for (Transform* c : t->children()) CollectBones(c, out);
}
}

// A set whose key is absent keeps what out already holds, while an unknown key is an error, so a
// misspelt name fails at load.
void FieldTraits<AnimControllers>::Read(const Value& v, AnimControllers& out, LoadContext& ctx) {
    detail::Expect(v, Value::Kind::Map);
    for (auto& [key, entry] : v.AsMap()) {
        bool known = false;
        for (size_t i = 0; i < 6; ++i) {
            if (key != kSetNames[i]) continue;
            known = true;
            try {
                FieldTraits<std::shared_ptr<AnimatorController>>::Read(entry, out.*kSetMembers[i], ctx);
            } catch (const FieldError& e) {
                // The key goes in front so that the message tells which set failed.
                throw FieldError(key + ": " + e.what());
            }
        }
        if (!known) throw FieldError("no animation set named \"" + key + "\"");
    }
}

Value FieldTraits<AnimControllers>::Write(const AnimControllers& a) {
    std::vector<std::pair<std::string, Value>> entries;
    for (size_t i = 0; i < 6; ++i)
        entries.emplace_back(kSetNames[i], FieldTraits<std::shared_ptr<AnimatorController>>::Write(a.*kSetMembers[i]));
    return Value::Map(std::move(entries));
}

void HeroCtrl::Start() {
    anim_ = GetComponent<Animator>();
    capsule_ = GetComponent<CapsuleCollider>();
    rb_ = GetComponent<Rigidbody>();
    extension_ = GetComponent<HeroControllerExtension>();
    // A controller already on the animator wins; baseC is only the default for an animator without
    // one.
    if (anim_) {
        anim_->speed = animSpeed;
        if (!anim_->runtimeAnimatorController && animCtrl.baseC) anim_->runtimeAnimatorController = animCtrl.baseC;
    }
    if (!rootBone)
        Debug::Log("Root Bone not assigned! -  Please assign your character's root bone to the Root Bone field");
    if (anim_ && anim_->layerCount() > 1) anim_->SetLayerWeight(1, 1);
    if (rb_) {
        rb_->SetMass(3);
        rb_->SetConstraints(RigidbodyConstraints::FreezeRotation);
    }
    Physics::IgnoreLayerCollision(8, 9);
    cam = GameObject::FindWithTag("MainCamera");
    bones.clear();
    CollectBones(transform(), bones);
    // The list includes the robot's own object, hence the exceptions for rb_ and capsule_. Other
    // bodies become kinematic, so physics does not pull them out of the animated pose, and other
    // colliders become triggers, which block nothing and are passed over by the ground and wall
    // rays.
    for (auto& b : bones) {
        GameObject* go = b->gameObject();
        for (Rigidbody* body : go->GetComponents<Rigidbody>())
            if (body != rb_.get()) body->SetIsKinematic(true);
        for (Collider* c : go->GetComponents<Collider>())
            if (c != capsule_.get()) c->isTrigger = true;
    }
}

HeroCamera* HeroCtrl::FollowCamera() const { return GetComponent<HeroCamera>(); }

// Aim first, then the main camera, then the robot's own heading. The direction keeps its vertical
// part, so flying forward while aiming upward also climbs.
Vector3 HeroCtrl::SteerForward() const {
    // The view may look elsewhere than the player aims (lifted while climbing, a kill's shot):
    // flight goes where the player aims.
    if (HeroCamera* c = FollowCamera(); c && c->isActiveAndEnabled() && c->ViewDiffersFromAim()) return c->AimForward();
    return cam ? cam->transform()->forward() : transform()->forward();
}

void HeroCtrl::SetFlyParticles(bool on) {
    if (HeroControllerExtension* e = extension_.get()) e->SetFlyParticles(on);
}

void HeroCtrl::SetSet(const std::shared_ptr<AnimatorController>& set) {
    if (anim_ && anim_->runtimeAnimatorController != set) anim_->runtimeAnimatorController = set;
}

// Looks the animator up while anim_ is still empty, so it also answers before Start.
std::shared_ptr<AnimatorController> HeroCtrl::CurrentSet() const {
    Animator* a = anim_ ? anim_.get() : GetComponent<Animator>();
    return a ? a->runtimeAnimatorController : nullptr;
}

// Compares pointers, not names: if two members share a controller, the earlier table entry gives
// the name. A set outside the table reports its own name, and no set an empty string.
std::string HeroCtrl::currentSet() const {
    auto set = CurrentSet();
    if (!set) return "";
    for (size_t i = 0; i < 6; ++i)
        if (animCtrl.*kSetMembers[i] == set) return kSetNames[i];
    return set->name;
}

float HeroCtrl::speed() const { return rb_ ? Vec3::Magnitude(rb_->velocity()) : 0.0f; }

// Multiplying on the right turns about the robot's own up axis.
void HeroCtrl::Turn(float degrees) {
    Quaternion q = transform()->rotation() * Quat::AngleAxis(degrees, Vec3::up);
    if (rb_)
        rb_->SetRotation(q);
    else
        transform()->SetRotation(q);
}

void HeroCtrl::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    // Takes off the step being simulated; Update adds the frame time. With 0.02 s steps, 0.015
    // left over and a 0.016 s frame, one step gives -0.005 and Update then 0.011, the time the
    // picture is ahead of the body.
    sinceStep_ -= dt;
    mX = Input::GetAxis("Horizontal_Touch");
    h = Input::GetAxis("Horizontal");
    v = Input::GetAxis("Vertical");
    if (!anim_) return;

    Transform* t = transform();
    const float centre = capsule_ ? capsule_->center.y : 0.0f;
    const Vector3 origin = t->position() + t->up() * centre;
    groundHit = RaycastHit{};
    // The ray starts at the height of the capsule's centre, so groundedDistance has to cover the
    // way from there down to the ground.
    grounded =
        Physics::Raycast(origin, -t->up(), groundHit, groundedDistance, groundLayers, QueryTriggerInteraction::Ignore);

    anim_->SetFloat("AxisY", v, setFloatDampTime, dt);
    anim_->SetFloat("AxisX", h, setFloatDampTime, dt);
    anim_->SetBool("Grounded", grounded);

    if (baseState == BaseState::Fly)
        FlyStep(dt);
    else if (baseState == BaseState::Base)
        BaseStep(dt);
}

void HeroCtrl::Update() {
    // Mirrors the engine's fixed-step remainder; clamping corrects the unknown phase at start.
    sinceStep_ = Mathf::Clamp(sinceStep_ + Time::deltaTime(), 0.0f, Time::fixedDeltaTime());
    visualOffset = rb_ && !rb_->isKinematic() ? rb_->velocity() * sinceStep_ : Vec3::zero;
    // The offset is in world space but localPosition is in the parent's, so the robot's rotation
    // is undone first. This fits a model placed directly under the robot.
    if (Transform* m = model.get()) m->localPosition = Quat::Inverse(transform()->rotation()) * visualOffset;
}

void HeroCtrl::BaseStep(float dt) {
    if (doCombat && canDrawHolster) return;
    // isFlying latches the request, so one pulse takes off once; isNotFlying holds off a new
    // take-off while a landing pulse still has doFly set.
    if (doFly && !isFlying && !isNotFlying) {
        isFlying = true;
        if (!canFly) return;
        if (rb_) {
            rb_->SetUseGravity(false);
            rb_->SetVelocity(Vec3::up * 5.0f);
        }
        anim_->SetBool("Jump", true);
        if (SoundManager* s = SoundManager::instance.get()) s->PlayFlyTakeOffSound();
        SetFlyParticles(true);
        if (animCtrl.fly || animCtrl.flyWithPersonInHand) {
            SetSet(isPersonInHand ? animCtrl.flyWithPersonInHand : animCtrl.fly);
            baseState = BaseState::Fly;
        }
    }

    st = anim_->GetCurrentAnimatorStateInfo(0);
    if (grounded) {
        // Horizontal travel on foot comes from OnAnimatorMove, so leftover sideways velocity would
        // add to it. The vertical part stays, which also preserves the upward 5 of a take-off made
        // earlier in this same step.
        if (rb_ && !rb_->isKinematic()) rb_->SetVelocity({0, rb_->velocity().y, 0});
        // With rotSpeed 90 and mX 1 this is 45 degrees a second.
        if (canRotate) Turn(dt * mX * rotSpeed * 0.5f);
        GameObject* ground = groundHit.gameObject();
        anim_->SetBool("Balancing", ground && ground->layer == 9);
        if (anim_->GetBool("CanLand")) {
            groundTime = 0;
        } else {
            groundTime += dt;
            if (groundTime >= 0.4f) anim_->SetBool("CanLand", true);
        }
    } else {
        // After leaving the ground with groundTime 0, CanLand is false for the first 0.2 s and
        // true from then on; counting ends past 0.3 s. A robot that touches down at 0.1 with
        // CanLand still false counts on and needs 0.3 s more to reach the 0.4 that sets it.
        if (groundTime <= 0.3f) {
            groundTime += dt;
            anim_->SetBool("CanLand", groundTime >= 0.2f);
        }
        if (canRotate) Turn(dt * mX * rotSpeed * 0.5f);
        WallRun();
    }

    if (anim_->IsInTransition(0)) return;
    // The request is dropped once its state plays, or it would still stand when that state ends.
    if (st.IsTag("Jump") || st.IsTag("LedgeJump")) anim_->SetBool("Jump", false);
    // WallRun does not run on the ground and returns early without forward input, so flags it left
    // set are cleared here.
    if (st.IsTag("WallRun") && grounded) {
        anim_->SetBool("WallRunL", false);
        anim_->SetBool("WallRunR", false);
        anim_->SetBool("WallRunUp", false);
    }
}

void HeroCtrl::WallRun() {
    if (!canWallRun || v < 0.2f) return;
    // Feels for walls from one unit above the origin. The side rays lean forward by a quarter,
    // about 14 degrees, and reach 0.2 beyond the capsule's radius: 0.7 with the fallback of 0.5.
    // For the velocity, a side wall goes before one in front.
    Transform* t = transform();
    const Vector3 origin = t->position() + t->up();
    const float length = (capsule_ ? capsule_->radius : 0.5f) + 0.2f;
    const Vector3 fwd = t->forward(), right = t->right();
    const auto q = QueryTriggerInteraction::Ignore;
    const bool left = Physics::Raycast(origin, Vec3::Normalized(-right + fwd / 4.0f), length, wallRunLayers, q);
    const bool rightHit = Physics::Raycast(origin, Vec3::Normalized(right + fwd / 4.0f), length, wallRunLayers, q);
    const bool front = Physics::Raycast(origin, fwd, length, wallRunLayers, q);
    if (anim_->IsInTransition(0) || (rb_ && rb_->isKinematic())) return;
    if (left || rightHit || front) {
        AnimatorStateInfo now = anim_->GetCurrentAnimatorStateInfo(0);
        if (left || rightHit) {
            if (rb_) rb_->SetVelocity(fwd * std::fabs(v) + t->up() * 3.0f);
            const char* state = left ? "WallRun.RunL" : "WallRun.RunR";
            if (!now.IsName(state)) {
                anim_->SetBool(left ? "WallRunL" : "WallRunR", true);
                StartRoutine(WallRunCoolDown(3));
            }
        } else {
            if (rb_) rb_->SetVelocity(fwd / 2.0f);
            if (!now.IsName("WallRun.RunUp")) {
                anim_->SetBool("WallRunUp", true);
                StartRoutine(WallRunCoolDown(3));
            }
        }
    }
    // The flags follow the rays, so losing the wall ends the run even before the cool-down does.
    anim_->SetBool("WallRunL", left);
    anim_->SetBool("WallRunR", rightHit);
    anim_->SetBool("WallRunUp", front);
}

// With sec 3 a run may last 0.75 s; then the flags drop and canWallRun stays false for another 3
// s.
Routine HeroCtrl::WallRunCoolDown(float sec) {
    canWallRun = true;
    co_await Wait(sec * 0.25);
    canWallRun = false;
    if (anim_) {
        anim_->SetBool("WallRunL", false);
        anim_->SetBool("WallRunR", false);
        anim_->SetBool("WallRunUp", false);
    }
    co_await Wait(sec);
    canWallRun = true;
}

void HeroCtrl::FlyStep(float dt) {
    if (rb_) rb_->SetDrag(flyDrag);
    if (mX != 0) Turn(mX * dt * diveRotSpeed * 5.0f);
    // After a take-off doFly stays set for the rest of its pulse, and only isFlying, set by
    // BaseStep, keeps this branch from landing the robot at once.
    if (doFly && !isFlying) {
        if (rb_) rb_->SetUseGravity(true);
        SetFlyParticles(false);
        if (animCtrl.baseC || animCtrl.baseCWithPersonInHand) {
            if (rb_) rb_->SetDrag(baseDrag);
            SetSet(isPersonInHand ? animCtrl.baseCWithPersonInHand : animCtrl.baseC);
            baseState = BaseState::Base;
        }
    }
    // Climbing and descending have keys of their own, so that going up does not mean looking
    // at the sky; they steer only the height, the stick or keys still steer the heading.
    const float lift = (Input::GetKey("action:climb") ? 1.0f : 0.0f) - (Input::GetKey("action:descend") ? 1.0f : 0.0f);
    if (h != 0 || v != 0) {
        const Vector3 camForward = SteerForward();
        const Vector3 dir = transform()->right() * h + camForward * v;
        // Holding a direction while touching the ground kicks the robot up after 0.6 s, at 22
        // times the time counted, which is capped at 1: at 0.62 s about 13.6.
        if (grounded) {
            groundTime += dt;
            if (groundTime > 0.6f) {
                if (rb_) rb_->SetVelocity(Vec3::up * 22.0f * std::min(groundTime, 1.0f));
                groundTime = 0;
            }
        } else if (rb_) {
            // Normalising gives flySpeed for any stick deflection. Lift then replaces only the
            // height: at flySpeed 7.5 it is 5.625, so level flight plus climbing totals about 9.4.
            Vector3 velocity = Vec3::Normalized(dir) * flySpeed;
            if (lift != 0) velocity.y = lift * flySpeed * kClimbShare;
            rb_->SetVelocity(velocity);
        }
    } else if (lift != 0 && rb_ && !(grounded && lift < 0)) {
        // Sideways velocity is left to the drag here. Gravity is off in flight, so without any
        // input the robot slows to a hover.
        const Vector3 now = rb_->velocity();
        rb_->SetVelocity({now.x, lift * flySpeed * kClimbShare, now.z});
    }
}

// The first call sets doFly and the next physics step takes off in BaseStep. After 0.1 s
// IsFlyStarted resets doFly and calls again, which now finds Fly and raises the event. A call made
// while already flying raises it at once, without a pulse.
void HeroCtrl::StartFlying() {
    if (HeroCamera* c = FollowCamera()) {
        c->minAngleY = -50;
        c->maxAngleY = 60;
    }
    isFlying = false;
    isNotFlying = false;
    if (baseState == BaseState::Fly) {
        RobotFlyingStopped.Raise();
        return;
    }
    SetFlyParticles(true);
    doFly = !doFly;
    StartRoutine(IsFlyStarted());
}

Routine HeroCtrl::IsFlyStarted() {
    co_await Wait(0.1);
    // Has to come before the call: StartFlying clears isFlying, and with doFly still set FlyStep
    // would then land the robot.
    doFly = !doFly;
    StartFlying();
}

// The same pulse in the other direction, answered by FlyStep. The camera's vertical range shrinks
// to the single angle 5, and isNotFlying stays set until the next StartFlying.
void HeroCtrl::StopFlying() {
    if (HeroCamera* c = FollowCamera()) {
        c->minAngleY = 5;
        c->maxAngleY = 5;
    }
    isFlying = false;
    isNotFlying = true;
    if (baseState != BaseState::Fly) {
        RobotFlyingStopped.Raise();
        return;
    }
    SetFlyParticles(false);
    doFly = !doFly;
    StartRoutine(IsFlyStopped());
}

Routine HeroCtrl::IsFlyStopped() {
    co_await Wait(0.1);
    doFly = !doFly;
    StopFlying();
}

void HeroCtrl::PickUpPerson() {
    // baseC is tested first because a missing set and an animator without one would compare equal.
    // The flag flips at once, but the carrying set only comes with ChangeAnimator or the next
    // change of mode.
    if (!animCtrl.baseC || CurrentSet() != animCtrl.baseC) return;
    isPersonInHand = !isPersonInHand;
    SetPickUpAnimValue(true);
}

void HeroCtrl::SetPickUpAnimValue(bool value) {
    if (Animator* a = anim_ ? anim_.get() : GetComponent<Animator>()) a->SetBool("PickUp", value);
}

void HeroCtrl::ChangeAnimator() {
    if (!anim_) anim_ = GetComponent<Animator>();
    SetSet(animCtrl.baseCWithPersonInHand);
}

// Call it only with a person in hand, since the flag is flipped, not cleared. When flying, the
// landing happens in a later FlyStep, which by then finds the flag false and picks baseC too.
void HeroCtrl::GotoNormalMode() {
    StopFlying();
    isPersonInHand = !isPersonInHand;
    if (!anim_) anim_ = GetComponent<Animator>();
    SetSet(animCtrl.baseC);
}

void HeroCtrl::OnAnimatorMove() {
    if (!anim_ || (baseState != BaseState::Base && baseState != BaseState::Combat)) return;
    // Only the travel is scaled, not the turn: a clip that moves 0.02 in a frame moves the robot
    // 0.03 at moveSpeed 1.5.
    const Vector3 p = transform()->position() + anim_->deltaPosition() * moveSpeed;
    const Quaternion q = transform()->rotation() * anim_->deltaRotation();
    if (rb_) {
        rb_->SetPosition(p);
        rb_->SetRotation(q);
    } else {
        transform()->SetPosition(p);
        transform()->SetRotation(q);
    }
}

void HeroCtrl::LateUpdate() {
    if (!canFly || baseState != BaseState::Fly || !rootBone) return;
    const Vector3 camForward = SteerForward();
    // Level aim is 90 degrees from up and gives a target of 0; aiming 30 degrees down gives 120
    // and so 30. From 150 on the target jumps to 140, a head-down dive. Aiming upward gives a
    // negative target, which the test against 5 leaves without effect.
    const float a = Vec3::Angle(camForward, transform()->up());
    float target = a < 150 ? a - 90 : 140;
    if (grounded) target = 0;
    curAngle += (target - curAngle) * Mathf::Clamp01(Time::deltaTime() * flyRotSpeed);
    if (curAngle > 5) {
        Transform* bone = rootBone.get();
        // Multiplies onto the pose the animation has just written; on a bone that is not rewritten
        // each frame the pitch would add up.
        bone->localRotation = bone->localRotation * Quat::AngleAxis(curAngle, Vec3::up);
    }
}

void HeroCtrl::OnAnimatorIK(int layer) {
    if (!anim_ || layer != 1) return;
    if (!useIdleFeetPlacement) {
        if (anim_->GetLayerWeight(1) != 0) anim_->SetLayerWeight(1, 0);
        return;
    }
    // st is refreshed only by BaseStep, so it holds the state of the last step on foot.
    if (!grounded || !st.IsTag("MoveTree")) return;
    float w = anim_->GetLayerWeight(1);
    const float dt = Time::deltaTime();
    // Standing still fades the foot layer in, and moving fades it out faster. w keeps the weight
    // from before this change for the rest of the call.
    if (h == 0 && v == 0) {
        if (w < 1) anim_->SetLayerWeight(1, w + dt + 0.1f);
    } else if (w > 0) {
        anim_->SetLayerWeight(1, w - (dt + 0.2f));
    }
    if (w <= 0.1f) return;
    Transform* t = transform();
    RaycastHit lh, rh;
    const Vector3 base = t->position() + t->up();
    const auto q = QueryTriggerInteraction::Ignore;
    if (!Physics::Raycast(base - t->right() / 4.5f, Vec3::down, lh, 2, groundLayers, q)) return;
    if (!Physics::Raycast(base + t->right() / 4.5f, Vec3::down, rh, 2, groundLayers, q)) return;
    // Both rays start at the same height, so the difference of their lengths is the step between
    // the feet; below 0.05 the ground counts as flat.
    const float d = std::fabs(lh.distance - rh.distance);
    if (d < 0.05f) return;
    anim_->SetIKPositionWeight(AvatarIKGoal::LeftFoot, w);
    anim_->SetIKPositionWeight(AvatarIKGoal::RightFoot, w);
    // Lowers the body so that the lower foot can reach: lengths of 1.0 and 1.2 at full weight drop
    // it by 0.2. The cap matters because the fade-in can carry w past 1.
    anim_->SetBodyPosition(anim_->bodyPosition() - Vector3{0, d * std::min(w, 1.0f), 0});
    anim_->SetIKPosition(AvatarIKGoal::LeftFoot, lh.point + Vector3{0, 0.09f, 0});
    anim_->SetIKPosition(AvatarIKGoal::RightFoot, rh.point + Vector3{0, 0.09f, 0});
}

void HeroCtrl::Register(TypeRegistry& r) {
    // The names carry no numbers, so they have to stay in the order of the enumerators: Fly is
    // fourth and has the value 3.
    r.Enum<BaseState>({"Base", "Climb", "Swim", "Fly", "Combat", "PhysX"});
    r.Enum<WeaponState>({"None", "Sword", "Bow", "Rifle", "Pistol"});
    r.Type<HeroCtrl>("HeroCtrl")
        .Field("groundLayers", &HeroCtrl::groundLayers)
        .Field("wallRunLayers", &HeroCtrl::wallRunLayers)
        .Field("canRotate", &HeroCtrl::canRotate)
        .Field("rotSpeed", &HeroCtrl::rotSpeed)
        .Field("baseDrag", &HeroCtrl::baseDrag)
        .Field("animSpeed", &HeroCtrl::animSpeed)
        .Field("moveSpeed", &HeroCtrl::moveSpeed)
        .Field("groundedDistance", &HeroCtrl::groundedDistance)
        .Field("setFloatDampTime", &HeroCtrl::setFloatDampTime)
        .Field("canDrawHolster", &HeroCtrl::canDrawHolster)
        .Field("canWallRun", &HeroCtrl::canWallRun)
        .Field("canFly", &HeroCtrl::canFly)
        .Field("flySpeed", &HeroCtrl::flySpeed)
        .Field("flyRotSpeed", &HeroCtrl::flyRotSpeed)
        .Field("flyDrag", &HeroCtrl::flyDrag)
        .Field("diveRotSpeed", &HeroCtrl::diveRotSpeed)
        .Field("useIdleFeetPlacement", &HeroCtrl::useIdleFeetPlacement)
        .Field("rootBone", &HeroCtrl::rootBone)
        .Field("animCtrl", &HeroCtrl::animCtrl)
        .Field("model", &HeroCtrl::model)
        .State("baseState", &HeroCtrl::baseState)
        .State("weaponState", &HeroCtrl::weaponState)
        .State("grounded", &HeroCtrl::grounded)
        .State("groundHit", &HeroCtrl::groundHit)
        .State("h", &HeroCtrl::h)
        .State("v", &HeroCtrl::v)
        .State("mX", &HeroCtrl::mX)
        .State("doCombat", &HeroCtrl::doCombat)
        .State("doFly", &HeroCtrl::doFly)
        .State("isFlying", &HeroCtrl::isFlying)
        .State("isNotFlying", &HeroCtrl::isNotFlying)
        .State("isPersonInHand", &HeroCtrl::isPersonInHand)
        .State("groundTime", &HeroCtrl::groundTime)
        .State("curAngle", &HeroCtrl::curAngle)
        .State("cam", &HeroCtrl::cam)
        .State("bones", &HeroCtrl::bones)
        .Property("Grounded", &HeroCtrl::Grounded)
        .Property("PlayerState", &HeroCtrl::PlayerState)
        .Property("currentSet", &HeroCtrl::currentSet)
        .Property("speed", &HeroCtrl::speed)
        .Property("height", &HeroCtrl::height)
        .Op("StartFlying", &HeroCtrl::StartFlying)
        .Op("StopFlying", &HeroCtrl::StopFlying)
        .Op("PickUpPerson", &HeroCtrl::PickUpPerson)
        .Op("SetPickUpAnimValue", &HeroCtrl::SetPickUpAnimValue)
        .Op("ChangeAnimator", &HeroCtrl::ChangeAnimator)
        .Op("GotoNormalMode", &HeroCtrl::GotoNormalMode);
}
