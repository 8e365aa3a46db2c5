#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseBlender.h"
#include "platform/core/Object.h"

/// What a layer of an Animator plays (a copy: it does not follow later changes).
struct AnimatorStateInfo {
    /// The state's name as the controller gives it ("Idle", "WallRun.RunL"); empty for none.
    std::string name;
    std::string layerName;
    std::string tag;
    /// Loops played so far in the integer part, the position in the current loop in the fraction.
    float normalizedTime = 0;
    /// Seconds of one loop at speed 1.
    float length = 0;
    float speed = 1;
    bool loop = false;

    /// True for the state's name, its layer-qualified name ("Base Layer.Idle") or the part of its
    /// name after the last dot ("RunL" for "WallRun.RunL").
    bool IsName(const std::string& n) const;
    bool IsTag(const std::string& t) const { return !name.empty() && tag == t; }
};

/// Plays an AnimatorController on its object: parameters drive transitions between states of
/// each layer; the layers' poses are blended, root motion is handed over in OnAnimatorMove and
/// inverse kinematics runs after OnAnimatorIK.
class Animator : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The controller played; assigning another one at any time swaps it, keeping the values of
    /// parameters that both have (same name and kind). Layers restart in their default states.
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    /// The limbs for inverse kinematics; null: the controller's avatar.
    std::shared_ptr<Avatar> avatar;
    /// Without a behaviour that overrides OnAnimatorMove, move the object by the root motion.
    bool applyRootMotion = true;
    /// Playback speed of every layer.
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void SetFloat(const std::string& name, float value);
    /// Moves the parameter towards `value` as a critically damped follow that takes about
    /// `dampTime` seconds, over a step of `deltaTime` seconds.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    /// Sets a trigger; it stays set until a transition that tests it is taken.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name);

    int layerCount();
    float GetLayerWeight(int layer);
    /// The weight of a layer above the first (the first always counts fully); blends use it
    /// clamped to 0..1 but it reads back as set.
    void SetLayerWeight(int layer, float weight);

    /// During a transition: the state being left.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    /// During a transition: the state being entered; otherwise empty.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);
    bool IsInTransition(int layer);
    /// Jumps to a state (layer -1: the first layer that has it) at a normalised time.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
    /// Cross-fades to a state over a fraction of the current state's length.
    void CrossFade(const std::string& stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0);

    /// Root motion of this frame's evaluation, in world space (valid in OnAnimatorMove).
    Vector3 deltaPosition() const { return deltaPosition_; }
    /// Root rotation of this frame's evaluation, applied as rotation * deltaRotation.
    Quaternion deltaRotation() const { return deltaRotation_; }
    /// Moves the object by this frame's root motion, as the animator does without a handler.
    void ApplyBuiltinRootMotion();

    /// Inverse-kinematics goals, in world space; set them in OnAnimatorIK (they reset every frame).
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    /// The goal set this frame, or else where the animation puts the limb's end.
    Vector3 GetIKPosition(AvatarIKGoal goal);
    Quaternion GetIKRotation(AvatarIKGoal goal);
    float GetIKPositionWeight(AvatarIKGoal goal);
    float GetIKRotationWeight(AvatarIKGoal goal);
    /// World position of the avatar's body node; setting it in OnAnimatorIK moves the body (and
    /// what hangs below it) before the limbs are solved.
    Vector3 bodyPosition();
    void SetBodyPosition(const Vector3& position);
    Quaternion bodyRotation();
    void SetBodyRotation(const Quaternion& rotation);
    /// The node of a limb's end (or of the body), or null when the avatar has none.
    Transform* GetIKBone(AvatarIKGoal goal);

    /// Why the controller could not be bound to the object (unknown node path, event operation or
    /// avatar node), naming the file and the entry; empty when bound.
    const std::string& bindError() const { return bindError_; }

    void OnEnable() override;
    void OnDisable() override;

    /// Engine-internal (the animation module), in this order each frame: advance the layers, write
    /// the pose and call the events passed; hand over root motion; run the IK pass.
    void Evaluate(float dt);
    void MoveRoot();
    void RunIK();
    float DeltaTime() const;

private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;
    };
    struct Playing {
        int state = -1;
        double time = 0;
        bool fresh = true;
    };
    struct LayerRun {
        float weight = 1;
        Playing current, next;
        bool inTransition = false;
        float elapsed = 0, duration = 0;
    };
    struct Goal {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
        bool positionSet = false, rotationSet = false;
    };
    struct Motion {
        const AnimationClip* clip;
        float weight;
    };
    struct Saved {
        Ref<Transform> node;
        Vector3 position;
        Quaternion rotation;
    };
    struct RootSum {
        Vector3 position{0};
        Vector4 rotation{0};
        float weight = 0;
    };

    void Sync();
    void Bind();
    Param* Find(const std::string& name, AnimatorControllerParameterType type, bool triggerToo = false);
    void Warn(const std::string& what);
    int ResolveLayer(const std::string& stateName, int layer, int& state);
    void Motions(const AnimatorState& st, std::vector<Motion>& out);
    float StateLength(const AnimatorState& st);
    void Advance(int layer, Playing& p, float dt, float rootWeight, RootSum* root, bool events);
    void CheckTransitions(int layer, double n0, double n1);
    bool ConditionsHold(const AnimatorTransition& tr);
    void StartTransition(int layer, int to, float seconds, float offset);
    AnimatorStateInfo Info(int layer, const Playing& p);
    void RestoreIK();
    bool EvaluatedThisFrame() const;
    void Save(Transform* t);
    std::vector<Behaviour*> Receivers();

    std::shared_ptr<AnimatorController> controller_;
    std::shared_ptr<Avatar> boundAvatar_;
    std::vector<Param> params_;
    std::vector<LayerRun> layers_;
    std::vector<std::vector<char>> masks_;
    std::vector<std::string> warned_;
    bool bound_ = false;
    std::string bindError_;
    PoseBlender pose_;
    /// The frame whose evaluation the deltas and the pose are from.
    int64_t evaluatedFrame_ = -1;
    Vector3 deltaPosition_{0};
    Quaternion deltaRotation_{1, 0, 0, 0};
    std::vector<AnimationEvent> passed_;
    std::vector<Motion> motions_;
    std::vector<float> weights_;

    std::array<Goal, 4> goals_;
    std::array<std::array<Ref<Transform>, 3>, 4> chains_;
    Ref<Transform> body_;
    bool bodyPositionSet_ = false, bodyRotationSet_ = false;
    Vector3 bodyPosition_{0};
    Quaternion bodyRotation_{1, 0, 0, 0};
    std::vector<Saved> saved_;
};
