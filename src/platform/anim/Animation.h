#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationState.h"
#include "platform/anim/PoseBlender.h"
#include "platform/core/Object.h"

/// Which clock an animation player follows.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

/// The legacy animation player: clips by name, played, cross-faded and stopped by code.
class Animation : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The clip that Play() and playAutomatically play.
    std::shared_ptr<AnimationClip> clip;
    /// Every clip it can play, known by the clip's name (read at first use; later ones go through
    /// AddClip).
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// Plays `clip` each time the component is enabled.
    bool playAutomatically = true;
    /// The wrap mode of states that do not set their own (Default: each clip's own).
    WrapMode wrapMode = WrapMode::Default;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    /// Plays the default clip; false when there is none.
    bool Play();
    /// Plays a clip at full weight and stops every other; a clip that is playing already keeps its
    /// time. False (and a log line) for an unknown name.
    bool Play(const std::string& name);
    /// Fades a clip in over `fadeLength` seconds (from its start if it was not playing) while every
    /// other playing clip fades out and then stops.
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    /// Fades one clip's weight towards `targetWeight` without touching the others.
    void Blend(const std::string& name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    /// Stops every clip and rewinds it; the pose stays where it was.
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

    /// The state of a clip by name, or null.
    AnimationState* GetState(const std::string& name);
    AnimationState* operator[](const std::string& name) { return GetState(name); }
    /// Adds (or replaces) a clip under a name.
    void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
    /// The first clip that could not be bound to the object (unknown node path or event
    /// operation), naming the file and the entry; empty when every clip is bound.
    const std::string& bindError() const { return bindError_; }

    void OnEnable() override;
    void OnDisable() override;

    /// Engine-internal (the animation module): advances time and weights by `dt` seconds, writes
    /// the pose and calls the events passed, in that order.
    void Evaluate(float dt);
    float DeltaTime() const;

private:
    void EnsureStates();
    bool BindAll();
    WrapMode EffectiveWrap(const AnimationState& s) const;

    std::vector<std::unique_ptr<AnimationState>> states_;
    bool statesBuilt_ = false;
    bool bound_ = false;
    std::string bindError_;
    PoseBlender pose_;
};
