/*
 * Plays clips by name on one object, several at once with their own weights. States are made from
 * `clip` and `clips` at first use; Play, CrossFade, Blend and Stop set a state's flags, weight and
 * fade fields, and Evaluate turns those into time, pose and event calls. Enabling the component
 * attaches it to the animation module, which calls Evaluate each frame.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/anim/AnimationModule.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace {
// SetTime also marks the state fresh, so an event at time 0 fires again on the next play.
void StopState(AnimationState& s) {
    s.enabled = false;
    s.weight = 0;
    s.SetTime(0);
}
}

// `clip` goes in before the list and the first clip of a name wins, so a default clip repeated in
// `clips` yields one state.
void Animation::EnsureStates() {
    if (statesBuilt_) return;
    statesBuilt_ = true;
    auto add = [&](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        for (auto& s : states_)
            if (s->name == c->name) return;
        auto s = std::make_unique<AnimationState>();
        s->name = c->name;
        s->clip = c;
        states_.push_back(std::move(s));
    };
    add(clip);
    for (auto& c : clips) add(c);
}

bool Animation::BindAll() {
    if (pose_.nodeCount() == 0) pose_.Reset(transform());
    // Set even when binding fails, so the error is logged once and not every frame. Evaluate then
    // does nothing until AddClip clears the flag.
    bound_ = true;
    bindError_.clear();
    for (auto& s : states_) {
        std::string error;
        if (!pose_.Bind(*s->clip, error) || !s->clip->Check(*gameObject(), error)) {
            bindError_ = error;
            Debug::Log(error);
            return false;
        }
    }
    return true;
}

// The first setting that is not Default wins: state, then player, then clip. A Default state on a
// Loop player loops even a clip marked Once.
WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (wrapMode != WrapMode::Default) return wrapMode;
    return s.clip->wrapMode == WrapMode::Default ? WrapMode::Once : s.clip->wrapMode;
}

AnimationState* Animation::GetState(const std::string& stateName) {
    EnsureStates();
    for (auto& s : states_)
        if (s->name == stateName) return s.get();
    return nullptr;
}

bool Animation::Play() {
    if (!clip) return false;
    // The default clip may have been set by code after the states were made.
    if (!GetState(clip->name)) AddClip(clip, clip->name);
    return Play(clip->name);
}

bool Animation::Play(const std::string& stateName) {
    AnimationState* target = GetState(stateName);
    if (!target) {
        Debug::Log("Animation on " + gameObject()->Path() + ": no clip named \"" + stateName + "\"");
        return false;
    }
    for (auto& s : states_)
        if (s.get() != target) StopState(*s);
    // A stopped state starts from 0, discarding a time set on it beforehand; a playing one keeps
    // its time, so repeated calls do not restart it.
    if (!target->enabled) target->SetTime(0);
    target->enabled = true;
    target->weight = 1;
    // Cancels a running fade, which would otherwise pull the weight away from 1 again.
    target->targetWeight_ = 1;
    target->fadeRate_ = 0;
    target->stopWhenFaded_ = false;
    return true;
}

void Animation::CrossFade(const std::string& stateName, float fadeLength) {
    if (fadeLength <= 0) {
        Play(stateName);
        return;
    }
    AnimationState* target = GetState(stateName);
    if (!target) {
        Debug::Log("Animation on " + gameObject()->Path() + ": no clip named \"" + stateName + "\"");
        return;
    }
    // The rate covers the full weight range: 0.25 s gives 4 per second, so a clip at weight 0.5 is
    // gone in half that time.
    float rate = 1.0f / fadeLength;
    for (auto& s : states_) {
        if (s.get() == target || !s->enabled) continue;
        s->targetWeight_ = 0;
        s->fadeRate_ = rate;
        s->stopWhenFaded_ = true;
    }
    if (!target->enabled) {
        target->enabled = true;
        target->weight = 0;
        target->SetTime(0);
    }
    target->targetWeight_ = 1;
    target->fadeRate_ = rate;
    // Takes back the stop that an earlier cross-fade to another clip may have set.
    target->stopWhenFaded_ = false;
}

void Animation::Blend(const std::string& stateName, float targetWeight, float fadeLength) {
    AnimationState* s = GetState(stateName);
    if (!s) {
        Debug::Log("Animation on " + gameObject()->Path() + ": no clip named \"" + stateName + "\"");
        return;
    }
    if (!s->enabled) {
        s->enabled = true;
        s->weight = 0;
        s->SetTime(0);
    }
    s->targetWeight_ = targetWeight;
    // Blending to 0 leaves the state enabled: its time runs on and its events still fire.
    s->stopWhenFaded_ = false;
    if (fadeLength <= 0) {
        s->weight = targetWeight;
        s->fadeRate_ = 0;
    } else {
        // Derived from the distance, so the fade takes exactly `fadeLength`: 0.2 to 0.8 in 0.3 s
        // is 2 per second.
        s->fadeRate_ = std::fabs(targetWeight - s->weight) / fadeLength;
    }
}

void Animation::Stop() {
    EnsureStates();
    for (auto& s : states_) StopState(*s);
}

void Animation::Stop(const std::string& stateName) {
    if (AnimationState* s = GetState(stateName)) StopState(*s);
}

void Animation::Rewind() {
    EnsureStates();
    for (auto& s : states_) s->SetTime(0);
}

bool Animation::IsPlaying(const std::string& stateName) const {
    for (auto& s : states_)
        if (s->name == stateName) return s->enabled;
    return false;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip, const std::string& stateName) {
    if (!newClip) return;
    EnsureStates();
    AnimationState* s = GetState(stateName);
    if (!s) {
        states_.push_back(std::make_unique<AnimationState>());
        s = states_.back().get();
        s->name = stateName;
    }
    // Replacing a clip keeps the state's time, weight and fade; all states are bound again at the
    // next Evaluate.
    s->clip = std::move(newClip);
    bound_ = false;
}

void Animation::OnEnable() {
    AnimationModule::Attach(this);
    // States left enabled when the component was disabled carry on where they were, and `clip` is
    // not started over them.
    if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::OnDisable() { AnimationModule::Detach(this); }

float Animation::DeltaTime() const {
    return updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
}

void Animation::Evaluate(float dt) {
    EnsureStates();
    if (!bound_) BindAll();
    if (!bindError_.empty()) return;
    std::vector<AnimationEvent> passed;
    bool any = false;
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        if (s.fadeRate_ > 0) {
            s.weight = Mathf::MoveTowards(s.weight, s.targetWeight_, s.fadeRate_ * dt);
            if (s.weight == s.targetWeight_) {
                s.fadeRate_ = 0;
                if (s.stopWhenFaded_ && s.weight <= 0) {
                    StopState(s);
                    continue;
                }
            }
        }
        const AnimationClip& c = *s.clip;
        WrapMode mode = EffectiveWrap(s);
        // Time stays unwrapped so that passed events can be found across a loop: on a looping 1 s
        // clip, 0.9 plus 0.2 gives 1.1, posed at 0.1.
        double t0 = s.time_, t1 = t0 + static_cast<double>(dt) * s.speed;
        c.ForEachEvent(t0, t1, mode, s.fresh_, [&](const AnimationEvent& e) { passed.push_back(e); });
        s.fresh_ = false;
        s.time_ = t1;
        pose_.Add(c, c.WrapTime(t1, mode), s.weight);
        any = true;
        // Checked after the pose was added, so the end pose is still written in this frame.
        // Backwards play ends at 0.
        bool ended = mode == WrapMode::Once && (s.speed >= 0 ? t1 >= c.length : t1 <= 0);
        if (ended) StopState(s);
    }
    // With nothing playing, the transforms are left as they are.
    if (any) {
        pose_.EndLayer(true, 1, nullptr);
        pose_.Apply();
    }
    if (passed.empty()) return;
    // Events run after the loop because a handler may add or stop states. It may also destroy the
    // object, so from here on only locals are used and the handle is checked before each call.
    Ref<GameObject> self(gameObject());
    for (auto& e : passed) {
        GameObject* go = self.get();
        if (!go) return;
        if (!AnimDetail::CallOnObject(*go, e.operation, e.argument))
            Debug::Log("Animation event " + e.operation + " on " + go->Path() + ": no behaviour has that operation");
    }
}

void Animation::Register(TypeRegistry& r) {
    r.Enum<AnimatorUpdateMode>({"Normal", "UnscaledTime"});
    // The cast on "Stop" picks the overload without a name.
    r.Type<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("updateMode", &Animation::updateMode)
        .Op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop))
        .Op("Rewind", &Animation::Rewind);
}
