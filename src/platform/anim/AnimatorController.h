#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Avatar.h"

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

/// When a transition condition holds. Trigger conditions are written "If" (or "Trigger").
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    /// Filled by Prepare.
    int parameterIndex = -1;
};

/// A change of state, from one state or from any state, when every condition holds and (with an
/// exit time) the source state has played that far. The two states are cross-faded over `duration`.
struct AnimatorTransition {
    /// A state name, or "Any".
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    /// Normalised time of the source state: below 1 it is passed once per loop.
    float exitTime = 1;
    /// Seconds when `fixedDuration`, else a fraction of the source state's length.
    float duration = 0.25f;
    bool fixedDuration = true;
    /// Normalised time the destination starts at.
    float offset = 0;
    /// For transitions from any state: may it restart the state it would leave.
    bool canTransitionToSelf = false;
    /// Filled by Prepare (-1 for any state).
    int fromIndex = -1;
    int toIndex = -1;
};

struct BlendTreeChild {
    std::shared_ptr<AnimationClip> clip;
    Vector2 position{0, 0};
    float timeScale = 1;
};

/// Clips placed over one or two float parameters and weighted by where the parameters lie
/// (gradient bands: exact at each child's position, a smooth mix between).
struct BlendTree {
    std::string parameterX;
    /// Empty for a tree over one parameter.
    std::string parameterY;
    std::vector<BlendTreeChild> children;
    int xIndex = -1;
    int yIndex = -1;

    /// Weights of the children (summing to 1) at a point of the parameter space.
    void Weights(Vector2 p, std::vector<float>& out) const;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    float speed = 1;
    /// A float parameter that multiplies the speed, or empty.
    std::string speedParameter;
    /// A clip, or a blend tree when it has children; a state with neither holds the pose.
    std::shared_ptr<AnimationClip> clip;
    BlendTree blendTree;
    int speedParameterIndex = -1;

    bool isBlendTree() const { return !blendTree.children.empty(); }
};

struct AnimatorControllerLayer {
    std::string name;
    /// Layer 0 always counts fully; the others override the layers below by their weight.
    float defaultWeight = 1;
    /// OnAnimatorIK(layer) is called for this layer.
    bool ikPass = false;
    /// Node paths (and everything below them) the layer may animate; empty: all.
    std::vector<std::string> mask;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultStateIndex = 0;

    int FindState(const std::string& name) const;
};

/// Parameters, layers of states and transitions, and an optional avatar: what an Animator plays.
/// Read from assets/anim/NAME.controller.json or built in code (then Prepare()).
class AnimatorController {
public:
    std::string name;
    std::string file = "code";
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;
    std::shared_ptr<Avatar> avatar;

    /// Resolves names to indices and checks them. Throws AnimationLoadError naming the file and
    /// the entry (an unknown parameter or state, a condition that does not fit its parameter).
    void Prepare();
    int FindParameter(const std::string& name) const;
    /// Every clip the states use, each once.
    std::vector<std::shared_ptr<AnimationClip>> Clips() const;

    /// Reads assets/anim/NAME.controller.json (or a registered one); null when there is none.
    static std::shared_ptr<AnimatorController> Load(const std::string& name);
    static void Register(std::shared_ptr<AnimatorController> controller);
    static void ClearCache();
};

template <>
struct AssetLoader<AnimatorController> {
    static std::shared_ptr<AnimatorController> Load(const std::string& name);
    static std::string Name(const AnimatorController& c) { return c.name; }
};
