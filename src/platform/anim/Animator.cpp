/*
 * Runs a controller's layers of states and turns them into a pose, root motion, event calls and
 * IK. Sync rebuilds parameters and layers after the controller was swapped, so it comes before any
 * use of their indices. In a frame, Evaluate advances clocks, starts transitions, blends the pose
 * and calls events; MoveRoot then hands over the root move and RunIK bends the limbs. Both do
 * nothing unless Evaluate got as far as the pose in the same frame. The next Evaluate first undoes
 * what RunIK wrote.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <typeindex>

#include "platform/anim/AnimationModule.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace {
using PT = AnimatorControllerParameterType;

/// Behaviour types seen overriding OnAnimatorMove: they keep root motion to themselves even while
/// disabled (when they cannot be asked).
std::set<std::type_index>& RootMotionHandlers() {
    // One set for the whole process, keyed by type: what one animator learns about a behaviour
    // type holds for the others.
    static std::set<std::type_index> types;
    return types;
}

// Clips that do not loop hold their last frame, even those marked Once, because a state stays
// current until a transition leaves it.
WrapMode StateWrap(const AnimationClip& clip) { return clip.looping() ? clip.wrapMode : WrapMode::ClampForever; }

// Bends b until the distance from a to c equals the distance to the target, then swings a so that
// c lies towards the target. Only rotations change, so the bone lengths stay.
void SolveTwoBone(Transform* a, Transform* b, Transform* c, const Vector3& target) {
    Vector3 pa = a->position(), pb = b->position(), pc = c->position();
    float l1 = glm::length(pb - pa), l2 = glm::length(pc - pb);
    // A bone of no length has no direction to turn, so the limb is left alone.
    if (l1 < 1e-5f || l2 < 1e-5f) return;
    // Limits the distance to what the bones can reach: lengths 3 and 2 allow about 1 to 5, so a
    // target 7 away just stretches the limb towards it. The small margin keeps the limb from
    // becoming fully straight or folded, where the bend plane is lost.
    float d = std::clamp(glm::length(target - pa), std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
    Vector3 axis = glm::cross(pb - pa, pc - pb);
    // A straight limb has no bend plane of its own: bend about the middle node's own x axis.
    if (glm::length(axis) < 1e-6f) axis = b->rotation() * Vec3::right;
    axis = glm::normalize(axis);
    auto angleAt = [](const Vector3& u, const Vector3& v) {
        // Rounding can push the dot product slightly past 1, for which acos returns NaN.
        return std::acos(std::clamp(glm::dot(glm::normalize(u), glm::normalize(v)), -1.0f, 1.0f));
    };
    float current = angleAt(pa - pb, pc - pb);
    // The law of cosines gives the angle at b: bones 3 and 4 with d = 5 give (9 + 16 - 25) / 24 =
    // 0, a right angle.
    float wanted = std::acos(std::clamp((l1 * l1 + l2 * l2 - d * d) / (2 * l1 * l2), -1.0f, 1.0f));
    float delta = (wanted - current) * Mathf::Rad2Deg;
    // Which sign opens the joint depends on the axis, so both turns are tried and the one that
    // brings c closer to distance d is kept.
    Quaternion plus = Quat::AngleAxis(delta, axis), minus = Quat::AngleAxis(-delta, axis);
    float errPlus = std::fabs(glm::length(pb + plus * (pc - pb) - pa) - d);
    float errMinus = std::fabs(glm::length(pb + minus * (pc - pb) - pa) - d);
    b->SetRotation((errPlus <= errMinus ? plus : minus) * b->rotation());
    // Read again, because turning b has moved c.
    pc = c->position();
    a->SetRotation(Quat::FromToRotation(pc - pa, target - pa) * a->rotation());
}
}

// Accepts the state name, the layer and state name joined by a dot, or the part after the state
// name's last dot. "Move.Run" in layer "Base" answers to "Move.Run", "Base.Move.Run" and "Run".
bool AnimatorStateInfo::IsName(const std::string& n) const {
    if (name.empty() || n.empty()) return false;
    if (n == name) return true;
    if (n.size() == layerName.size() + 1 + name.size() && n.starts_with(layerName) && n[layerName.size()] == '.' &&
        n.ends_with(name))
        return true;
    auto dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, n) == 0;
}

void Animator::OnEnable() { AnimationModule::Attach(this); }

void Animator::OnDisable() { AnimationModule::Detach(this); }

float Animator::DeltaTime() const {
    return updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
}

// Logs each distinct text once per animator, so a bad call repeated every frame does not flood the
// log.
void Animator::Warn(const std::string& what) {
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    Debug::Log("Animator on " + gameObject()->Path() + ": " + what);
}

// Does nothing while the controller is unchanged. After a swap the layers start over in their
// default states, but a parameter found in both controllers with the same name and type keeps its
// value.
void Animator::Sync() {
    if (runtimeAnimatorController == controller_) return;
    std::shared_ptr<AnimatorController> old = controller_;
    std::vector<Param> oldParams = std::move(params_);
    controller_ = runtimeAnimatorController;
    params_.clear();
    layers_.clear();
    bound_ = false;
    // Stops MoveRoot and RunIK for the rest of this frame, since the pose they would build on came
    // from the old controller.
    evaluatedFrame_ = -1;
    if (!controller_) return;
    for (auto& p : controller_->parameters) {
        Param v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        if (old) {
            int j = old->FindParameter(p.name);
            // `oldParams` runs parallel to the old controller's parameter list, so the index found
            // there fits both.
            if (j >= 0 && old->parameters[static_cast<size_t>(j)].type == p.type) v = oldParams[static_cast<size_t>(j)];
        }
        params_.push_back(v);
    }
    for (auto& l : controller_->layers) {
        LayerRun run;
        run.weight = l.defaultWeight;
        run.current.state = l.defaultStateIndex;
        layers_.push_back(run);
    }
}

void Animator::Bind() {
    // Set before anything can fail, so a bad clip or avatar is logged once; Evaluate then stays
    // idle on `bindError_` until a controller swap clears the flag.
    bound_ = true;
    bindError_.clear();
    if (pose_.nodeCount() == 0) pose_.Reset(transform());
    std::string error;
    for (auto& clip : controller_->Clips()) {
        if (!pose_.Bind(*clip, error) || !clip->Check(*gameObject(), error)) {
            bindError_ = controller_->file + ": clip \"" + clip->assetName + "\": " + error;
            Debug::Log(bindError_);
            return;
        }
    }
    // The animator's own avatar takes precedence over the controller's.
    boundAvatar_ = avatar ? avatar : controller_->avatar;
    // Drops the bones of an earlier binding, which would otherwise survive a change to an avatar
    // that lacks them.
    body_ = nullptr;
    for (auto& c : chains_) c = {};
    if (boundAvatar_) {
        if (!boundAvatar_->Check(*gameObject(), error)) {
            bindError_ = error;
            Debug::Log(bindError_);
            return;
        }
        // Avatar nodes join the pose so that the IK offsets of one frame are undone by the next.
        auto node = [&](const std::string& path) -> Transform* {
            if (path.empty()) return nullptr;
            int n = pose_.AddNode(path);
            return n < 0 ? nullptr : pose_.NodeTransform(n);
        };
        body_ = node(boundAvatar_->body);
        for (size_t g = 0; g < chains_.size(); ++g) {
            const Avatar::Chain& c = boundAvatar_->chains[g];
            if (c.empty()) continue;
            chains_[g] = {node(c.upper), node(c.middle), node(c.end)};
        }
    }
    // One mask per layer in layer order, as Evaluate indexes them; made once the clip and avatar
    // nodes have joined the pose.
    masks_.clear();
    for (auto& l : controller_->layers) masks_.push_back(pose_.MaskFor(l.mask));
}

// Warns and returns null for a missing controller, unknown name or wrong kind; setters then do
// nothing and getters give 0 or false. `triggerToo` lets a trigger be read as a bool. The pointer
// goes into `params_`, so it must not be kept past a controller swap.
Animator::Param* Animator::Find(const std::string& name, PT type, bool triggerToo) {
    Sync();
    if (!controller_) {
        Warn("no controller to hold parameter \"" + name + "\"");
        return nullptr;
    }
    int i = controller_->FindParameter(name);
    if (i < 0) {
        Warn("no parameter \"" + name + "\"");
        return nullptr;
    }
    PT actual = controller_->parameters[static_cast<size_t>(i)].type;
    if (actual != type && !(triggerToo && actual == PT::Trigger)) {
        Warn("parameter \"" + name + "\" is of another kind");
        return nullptr;
    }
    return &params_[static_cast<size_t>(i)];
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Param* p = Find(name, PT::Float)) {
        p->f = value;
        // Drops the speed left by damped calls, so the next one starts from rest.
        p->velocity = 0;
    }
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    // The damping speed lives in the parameter between calls, so `deltaTime` should be the time
    // since the previous call.
    if (Param* p = Find(name, PT::Float)) p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(const std::string& name) {
    Param* p = Find(name, PT::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (Param* p = Find(name, PT::Int)) p->i = value;
}

int Animator::GetInteger(const std::string& name) {
    Param* p = Find(name, PT::Int);
    return p ? p->i : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Param* p = Find(name, PT::Bool)) p->b = value;
}

bool Animator::GetBool(const std::string& name) {
    Param* p = Find(name, PT::Bool, true);
    return p && p->b;
}

void Animator::SetTrigger(const std::string& name) {
    // Stays set until a transition that tests it is taken or ResetTrigger clears it.
    if (Param* p = Find(name, PT::Trigger)) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = Find(name, PT::Trigger)) p->b = false;
}

bool Animator::HasParameter(const std::string& name) {
    Sync();
    return controller_ && controller_->FindParameter(name) >= 0;
}

int Animator::layerCount() {
    Sync();
    return static_cast<int>(layers_.size());
}

float Animator::GetLayerWeight(int layer) {
    Sync();
    // An index out of range reads as weight 0 without a warning, while SetLayerWeight warns.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    Sync();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        Warn("no layer " + std::to_string(layer));
        return;
    }
    layers_[static_cast<size_t>(layer)].weight = weight;
}

// Lists the clips a state plays with their weights: its single clip at 1, or the blend tree's
// children above 0. A state with neither gives an empty list. The clip pointers are borrowed from
// the controller.
void Animator::Motions(const AnimatorState& st, std::vector<Motion>& out) {
    out.clear();
    if (st.clip) {
        out.push_back({st.clip.get(), 1.0f});
        return;
    }
    if (!st.isBlendTree()) return;
    const BlendTree& bt = st.blendTree;
    // A tree without a second parameter is sampled at y = 0.
    Vector2 p(params_[static_cast<size_t>(bt.xIndex)].f,
              bt.yIndex >= 0 ? params_[static_cast<size_t>(bt.yIndex)].f : 0.0f);
    bt.Weights(p, weights_);
    for (size_t i = 0; i < bt.children.size(); ++i)
        if (weights_[i] > 0) out.push_back({bt.children[i].clip.get(), weights_[i]});
}

float Animator::StateLength(const AnimatorState& st) {
    float len = 0;
    if (st.clip) {
        len = st.clip->length;
    } else if (st.isBlendTree()) {
        const BlendTree& bt = st.blendTree;
        Vector2 p(params_[static_cast<size_t>(bt.xIndex)].f,
                  bt.yIndex >= 0 ? params_[static_cast<size_t>(bt.yIndex)].f : 0.0f);
        bt.Weights(p, weights_);
        for (size_t i = 0; i < bt.children.size(); ++i) {
            const BlendTreeChild& c = bt.children[i];
            // A blend lasts the weighted mean of its children: 1 s at 0.25 and 2 s at 0.75 give
            // 1.75 s. A time scale of 2 halves a child's share; one of 0 or less counts as 1.
            len += weights_[i] * c.clip->length / (c.timeScale > 0 ? c.timeScale : 1.0f);
        }
    }
    // A state without motion (or of no length) still runs a clock, so that exit times work.
    return len > 1e-5f ? len : 1.0f;
}

// Moves one state's clock by `dt` and collects what it passes: events go to `passed_`, and root
// moves go to `root` if given, scaled by `rootWeight` and the clip's weight. Nothing is called or
// posed here.
void Animator::Advance(int layer, Playing& p, float dt, float rootWeight, RootSum* root, bool events) {
    const AnimatorState& st = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    float rate = st.speed;
    if (st.speedParameterIndex >= 0) rate *= params_[static_cast<size_t>(st.speedParameterIndex)].f;
    double n0 = p.time;
    // The clock counts lengths of the state, not seconds: 2.5 is halfway through the third round,
    // and 0.5 s at rate 1 in a 2 s state adds 0.25.
    double n1 = n0 + static_cast<double>(dt) * rate / StateLength(st);
    Motions(st, motions_);
    const Motion* loudest = nullptr;
    // On equal weights the earlier child stays the dominant one.
    for (const Motion& m : motions_)
        if (!loudest || m.weight > loudest->weight) loudest = &m;
    for (const Motion& m : motions_) {
        const AnimationClip& c = *m.clip;
        WrapMode mode = StateWrap(c);
        // Scaling the shared clock to each clip's own length keeps children in step: at 0.5, a 1 s
        // clip is at 0.5 s and a 2 s clip at 1 s.
        double u0 = n0 * c.length, u1 = n1 * c.length;
        // Blend-tree children share one clock: only the one that dominates calls its events.
        if (events && &m == loudest)
            c.ForEachEvent(u0, u1, mode, p.fresh, [&](const AnimationEvent& e) { passed_.push_back(e); });
        if (root && c.hasRootMotion()) {
            RootDelta d = c.RootMotion(u0, u1, mode);
            float w = rootWeight * m.weight;
            Vector4 q(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w);
            // q and -q are the same rotation; bringing both to w >= 0 keeps them from cancelling
            // out in the weighted sum.
            if (q.w < 0) q = -q;
            root->position += d.position * w;
            root->rotation += q * w;
            root->weight += w;
        }
    }
    p.time = n1;
    p.fresh = false;
}

// Every condition must hold, so a transition without conditions passes.
bool Animator::ConditionsHold(const AnimatorTransition& tr) {
    for (const AnimatorCondition& c : tr.conditions) {
        const Param& p = params_[static_cast<size_t>(c.parameterIndex)];
        bool isInt = controller_->parameters[static_cast<size_t>(c.parameterIndex)].type == PT::Int;
        float v = isInt ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                // `b` holds both bools and triggers, so this mode tests either.
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Equality works on the integer value, with the float threshold rounded: 1.9999
                // matches 2.
                ok = p.i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Starts the first transition that fits, trying those from any state (`fromIndex` -1) before those
// of the current state, each in controller order. `n0` and `n1` are the state's clock before and
// after this step. Evaluate calls it only outside a transition, so conditions do not interrupt a
// running one.
void Animator::CheckTransitions(int layer, double n0, double n1) {
    const AnimatorControllerLayer& cl = controller_->layers[static_cast<size_t>(layer)];
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& tr : cl.transitions) {
            if (pass == 0 ? tr.fromIndex != -1 : tr.fromIndex != run.current.state) continue;
            // Without this, an any-state transition whose condition stays true would restart its
            // own target over and over.
            if (tr.fromIndex == -1 && tr.toIndex == run.current.state && !tr.canTransitionToSelf) continue;
            if (tr.hasExitTime) {
                // With 0.75, a step from 1.7 to 1.8 passes, as floor(1.05) = 1 exceeds floor(0.95)
                // = 0. With 1.5, each step ending at 1.5 or later passes, so a condition that
                // comes true afterwards can still take the transition.
                double e = tr.exitTime;
                // Below 1 the exit time comes round once per loop; from 1 on it is passed once.
                bool passed = e < 1 ? std::floor(n1 - e) > std::floor(n0 - e) : n1 >= e;
                if (!passed) continue;
            }
            if (!ConditionsHold(tr)) continue;
            // Triggers are used up only now that the transition is certain, and only those it
            // tests; others stay set.
            for (const AnimatorCondition& c : tr.conditions)
                if (controller_->parameters[static_cast<size_t>(c.parameterIndex)].type == PT::Trigger)
                    params_[static_cast<size_t>(c.parameterIndex)].b = false;
            const AnimatorState& from = cl.states[static_cast<size_t>(run.current.state)];
            // A duration that is not fixed is a fraction of the state being left: 0.25 of a 2 s
            // state is 0.5 s.
            float seconds = tr.fixedDuration ? tr.duration : tr.duration * StateLength(from);
            StartTransition(layer, tr.toIndex, seconds, tr.offset);
            return;
        }
    }
}

void Animator::StartTransition(int layer, int to, float seconds, float offset) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    // A cross-fade that interrupts another starts from the state that was being entered.
    if (run.inTransition) run.current = run.next;
    // Marked fresh so that an event exactly at the starting offset fires.
    Playing next{to, offset, true};
    // Switches at once; Evaluate divides by the duration, so a transition of no length must not be
    // started.
    if (seconds <= 0) {
        run.current = next;
        run.inTransition = false;
        return;
    }
    run.next = next;
    run.inTransition = true;
    run.elapsed = 0;
    run.duration = seconds;
}

// Finds the layer that holds a state; a negative `layer` searches them all and the first match
// wins. It returns -1 after a warning, and its Sync makes the returned index fit `layers_`.
int Animator::ResolveLayer(const std::string& stateName, int layer, int& state) {
    Sync();
    state = -1;
    if (!controller_) {
        Warn("no controller to play state \"" + stateName + "\"");
        return -1;
    }
    for (size_t l = 0; l < controller_->layers.size(); ++l) {
        if (layer >= 0 && static_cast<int>(l) != layer) continue;
        state = controller_->layers[l].FindState(stateName);
        if (state >= 0) return static_cast<int>(l);
    }
    Warn("no state \"" + stateName + "\"" + (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
    return -1;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    int state;
    int l = ResolveLayer(stateName, layer, state);
    if (l < 0) return;
    LayerRun& run = layers_[static_cast<size_t>(l)];
    // Jumps without blending and drops any running transition; events at the start time fire on
    // the next Evaluate.
    run.current = {state, normalizedTime, true};
    run.inTransition = false;
}

void Animator::CrossFade(const std::string& stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    int state;
    int l = ResolveLayer(stateName, layer, state);
    if (l < 0) return;
    const LayerRun& run = layers_[static_cast<size_t>(l)];
    const AnimatorControllerLayer& cl = controller_->layers[static_cast<size_t>(l)];
    // Must match the state StartTransition will blend from, which in mid-transition is the one
    // being entered.
    const Playing& from = run.inTransition ? run.next : run.current;
    float seconds = normalizedTransitionDuration * StateLength(cl.states[static_cast<size_t>(from.state)]);
    StartTransition(l, state, seconds, normalizedTimeOffset);
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) {
    AnimatorStateInfo info;
    // Playing entries without a state give an empty info, for which IsName is false.
    if (p.state < 0) return info;
    const AnimatorControllerLayer& cl = controller_->layers[static_cast<size_t>(layer)];
    const AnimatorState& st = cl.states[static_cast<size_t>(p.state)];
    info.name = st.name;
    info.layerName = cl.name;
    info.tag = st.tag;
    info.normalizedTime = static_cast<float>(p.time);
    info.length = StateLength(st);
    info.speed = st.speed;
    Motions(st, motions_);
    // The first clip speaks for the whole blend tree.
    info.loop = !motions_.empty() && motions_.front().clip->looping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    Sync();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    Sync();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    // Outside a transition there is no next state, so the info is empty.
    return run.inTransition ? Info(layer, run.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) {
    Sync();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return false;
    return layers_[static_cast<size_t>(layer)].inTransition;
}

void Animator::ApplyBuiltinRootMotion() {
    Transform* t = transform();
    // The position move is already in world axes and is added; the turn is relative to the object
    // and so multiplies on the right.
    t->SetPosition(t->position() + deltaPosition_);
    t->SetRotation(t->rotation() * deltaRotation_);
}

// -1 marks that no pose was completed, as Evaluate and Sync set it.
bool Animator::EvaluatedThisFrame() const { return evaluatedFrame_ >= 0 && evaluatedFrame_ == Time::frameCount(); }

// The first record of a node wins, so a node used both as body and in a limb keeps its pose from
// before any IK.
void Animator::Save(Transform* t) {
    for (auto& s : saved_)
        if (s.node.get() == t) return;
    saved_.push_back({t, t->localPosition, t->localRotation});
}

// Puts back the local poses saved by RunIK, skipping nodes destroyed since.
void Animator::RestoreIK() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (Transform* t = it->node.get()) {
            t->localPosition = it->position;
            t->localRotation = it->rotation;
        }
    }
    saved_.clear();
}

void Animator::Evaluate(float dt) {
    Sync();
    // Comes before the early returns, so last frame's IK offsets are removed even when no new pose
    // follows, and do not add up on nodes that no clip moves.
    RestoreIK();
    // Cleared until the pose is written, so an early return below also switches off MoveRoot and
    // RunIK.
    evaluatedFrame_ = -1;
    deltaPosition_ = Vec3::zero;
    deltaRotation_ = Quat::identity;
    if (!controller_) return;
    if (!bound_) Bind();
    if (!bindError_.empty()) return;
    dt *= speed;
    RootSum root;
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        // Only the base layer moves the root.
        RootSum* rs = l == 0 ? &root : nullptr;
        if (run.inTransition) {
            run.elapsed += dt;
            // 0.1 s into a 0.4 s transition gives 0.25: the old state counts 0.75 and the new one
            // 0.25, for root motion here and for the pose below.
            float t = std::min(run.elapsed / run.duration, 1.0f);
            Advance(static_cast<int>(l), run.current, dt, 1 - t, rs, true);
            Advance(static_cast<int>(l), run.next, dt, t, rs, true);
            if (t >= 1) {
                // The entered state takes over with its clock as it stands; its own transitions
                // are first tested in the next Evaluate.
                run.current = run.next;
                run.next = {};
                run.inTransition = false;
            }
        } else {
            double n0 = run.current.time;
            Advance(static_cast<int>(l), run.current, dt, 1, rs, true);
            // Tested after the clock moved, so exit times see this step. A transition started here
            // shows the old state at full weight in this frame.
            CheckTransitions(static_cast<int>(l), n0, run.current.time);
        }
    }
    // Poses in a second loop, after the layers have settled which states they are in.
    for (size_t l = 0; l < layers_.size(); ++l) {
        const LayerRun& run = layers_[l];
        const AnimatorControllerLayer& cl = controller_->layers[l];
        float t = run.inTransition ? std::min(run.elapsed / run.duration, 1.0f) : 0.0f;
        auto add = [&](const Playing& p, float w) {
            if (p.state < 0 || w <= 0) return;
            Motions(cl.states[static_cast<size_t>(p.state)], motions_);
            for (const Motion& m : motions_)
                pose_.Add(*m.clip, m.clip->WrapTime(p.time * m.clip->length, StateWrap(*m.clip)), w * m.weight);
        };
        add(run.current, 1 - t);
        if (run.inTransition) add(run.next, t);
        // The base layer goes unmasked; the others reach only the nodes of their mask.
        pose_.EndLayer(l == 0, Mathf::Clamp01(run.weight), l == 0 ? nullptr : &masks_[l]);
    }
    pose_.Apply();
    if (root.weight > 0) {
        // Fills missing weight with the identity: a moving clip at 0.25 blended with one without
        // root motion gets 0.75 of no turn, instead of being normalised up to its full turn. The
        // sum is stored x, y, z, w, while the quaternion constructor takes w first.
        Vector4 q = root.rotation + Vector4(0, 0, 0, 1) * std::max(0.0f, 1.0f - root.weight);
        Quaternion rot = glm::normalize(Quaternion(q.w, q.x, q.y, q.z));
        Transform* self = transform();
        // Scales the move by the object's size and turns it into world axes.
        deltaPosition_ = self->rotation() * (root.position * self->lossyScale());
        deltaRotation_ = rot;
    }
    // Set before the events: if a handler swaps the controller and Sync clears this mark, it must
    // stay cleared.
    evaluatedFrame_ = Time::frameCount();
    if (passed_.empty()) return;
    // Moved to a local because a handler may destroy this animator together with `passed_`.
    std::vector<AnimationEvent> events = std::move(passed_);
    passed_.clear();
    Ref<GameObject> self(gameObject());
    for (auto& e : events) {
        GameObject* go = self.get();
        if (!go) return;
        if (!AnimDetail::CallOnObject(*go, e.operation, e.argument))
            Warn("event " + e.operation + " has no behaviour with that operation");
    }
}

// The behaviours on the object that get the move and IK hooks, without this animator and legacy
// players. The pointers are raw, so callers wrap them in weak handles before calling any hook.
std::vector<Behaviour*> Animator::Receivers() {
    std::vector<Behaviour*> out;
    for (auto& c : gameObject()->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b != this && !dynamic_cast<Animation*>(b))
            out.push_back(b);
    return out;
}

void Animator::MoveRoot() {
    if (!EvaluatedThisFrame()) return;
    Ref<Animator> self(this);
    bool handled = false;
    std::vector<Ref<Behaviour>> receivers;
    for (Behaviour* b : Receivers()) receivers.emplace_back(b);
    for (auto& r : receivers) {
        Behaviour* b = r.get();
        if (!b) continue;
        if (!b->isActiveAndEnabled()) {
            // A disabled behaviour cannot be asked, so its type decides: if it was once seen
            // handling the move, the animator still keeps its hands off.
            handled = handled || RootMotionHandlers().count(typeid(*b)) > 0;
            continue;
        }
        // Cleared before the call; if it is still false afterwards, the behaviour counts as having
        // its own OnAnimatorMove and as owner of the root motion.
        b->AnimatorMoveDefaultRan() = false;
        b->OnAnimatorMove();
        // The hook may have destroyed this animator, after which no member may be touched.
        if (!self.get()) return;
        if (r.get() && !b->AnimatorMoveDefaultRan()) {
            handled = true;
            RootMotionHandlers().insert(typeid(*b));
        }
    }
    // One handler is enough to switch off the built-in move.
    if (!handled && applyRootMotion) ApplyBuiltinRootMotion();
}

void Animator::RunIK() {
    if (!EvaluatedThisFrame() || !controller_) return;
    std::vector<int> ikLayers;
    for (size_t l = 0; l < controller_->layers.size(); ++l)
        if (controller_->layers[l].ikPass) ikLayers.push_back(static_cast<int>(l));
    if (ikLayers.empty()) return;
    for (size_t g = 0; g < goals_.size(); ++g) {
        Goal& goal = goals_[g];
        // Goals last for one pass, so a hook has to set them again each frame. They start from the
        // limb's animated pose.
        goal = Goal();
        if (Transform* end = chains_[g][2].get()) {
            goal.position = end->position();
            goal.rotation = end->rotation();
        }
    }
    bodyPositionSet_ = bodyRotationSet_ = false;
    Ref<Animator> self(this);
    std::vector<Ref<Behaviour>> receivers;
    for (Behaviour* b : Receivers()) receivers.emplace_back(b);
    for (int l : ikLayers) {
        for (auto& r : receivers) {
            Behaviour* b = r.get();
            if (b && b->isActiveAndEnabled()) b->OnAnimatorIK(l);
            // Besides destruction, this catches a hook that caused a controller swap: Sync cleared
            // the frame mark, and the layer list belongs to the old controller.
            if (!self.get() || !EvaluatedThisFrame()) return;
        }
    }
    // The body goes first because moving it can carry the limbs along, and the limbs must be
    // solved from where they end up.
    if (Transform* body = body_.get()) {
        if (bodyPositionSet_ || bodyRotationSet_) Save(body);
        if (bodyPositionSet_) body->SetPosition(bodyPosition_);
        if (bodyRotationSet_) body->SetRotation(bodyRotation_);
    }
    for (size_t g = 0; g < goals_.size(); ++g) {
        const Goal& goal = goals_[g];
        Transform* a = chains_[g][0].get();
        Transform* b = chains_[g][1].get();
        Transform* c = chains_[g][2].get();
        // A limb lacking any of its three nodes, or with no weight on either goal, keeps its
        // animated pose.
        if (!a || !b || !c || (goal.positionWeight <= 0 && goal.rotationWeight <= 0)) continue;
        Save(a);
        Save(b);
        Save(c);
        if (goal.positionWeight > 0 && goal.positionSet) {
            // The weight moves the target, not the angles: at 0.5 the limb reaches for the point
            // halfway between its animated end and the goal.
            Vector3 target = Vec3::Lerp(c->position(), goal.position, goal.positionWeight);
            SolveTwoBone(a, b, c, target);
        }
        // Follows the reach, because bending the limb also turns its end.
        if (goal.rotationWeight > 0 && goal.rotationSet)
            c->SetRotation(Quat::Lerp(c->rotation(), goal.rotation, goal.rotationWeight));
    }
}

// Has an effect only together with a position weight above 0. RunIK resets the goals before
// calling the hooks, so a value set outside OnAnimatorIK is lost.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    Goal& g = goals_[static_cast<size_t>(goal)];
    g.position = position;
    g.positionSet = true;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    Goal& g = goals_[static_cast<size_t>(goal)];
    g.rotation = rotation;
    g.rotationSet = true;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].positionWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].rotationWeight = Mathf::Clamp01(weight);
}

// Until a hook sets a goal this gives the limb's current end position, or zero when the avatar has
// no such limb.
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) {
    const Goal& g = goals_[static_cast<size_t>(goal)];
    if (g.positionSet) return g.position;
    Transform* end = chains_[static_cast<size_t>(goal)][2].get();
    return end ? end->position() : Vec3::zero;
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal) {
    const Goal& g = goals_[static_cast<size_t>(goal)];
    if (g.rotationSet) return g.rotation;
    Transform* end = chains_[static_cast<size_t>(goal)][2].get();
    return end ? end->rotation() : Quat::identity;
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) { return goals_[static_cast<size_t>(goal)].positionWeight; }

float Animator::GetIKRotationWeight(AvatarIKGoal goal) { return goals_[static_cast<size_t>(goal)].rotationWeight; }

// Falls back from the value set in this pass to the avatar's body node, then to the animator's own
// transform.
Vector3 Animator::bodyPosition() {
    if (bodyPositionSet_) return bodyPosition_;
    Transform* body = body_.get();
    return body ? body->position() : transform()->position();
}

// Stored only; RunIK moves the body after all hooks have returned.
void Animator::SetBodyPosition(const Vector3& position) {
    bodyPosition_ = position;
    bodyPositionSet_ = true;
}

Quaternion Animator::bodyRotation() {
    if (bodyRotationSet_) return bodyRotation_;
    Transform* body = body_.get();
    return body ? body->rotation() : transform()->rotation();
}

void Animator::SetBodyRotation(const Quaternion& rotation) {
    bodyRotation_ = rotation;
    bodyRotationSet_ = true;
}

// Null when the avatar has no such limb or its node is gone.
Transform* Animator::GetIKBone(AvatarIKGoal goal) { return chains_[static_cast<size_t>(goal)][2].get(); }

// The names for `updateMode` are registered by Animation::Register.
void Animator::Register(TypeRegistry& r) {
    r.Type<Animator>("Animator")
        .Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("avatar", &Animator::avatar)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        // An animator may wait switched off in the scene until something starts it.
        .Field("enabled", static_cast<bool (Animator::*)() const>(&Behaviour::enabled),
               static_cast<void (Animator::*)(bool)>(&Behaviour::SetEnabled))
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger);
}
