#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"

class GameObject;

/// An animation file (clip, controller, avatar) that cannot be read; the message names the file
/// and the entry.
class AnimationLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a clip does past its end. Default defers to the player (legacy Animation) and means Once
/// there too.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

/// How values between two keys are found.
enum class Interpolation { Linear, Step, Smooth };

struct Vector3Key {
    float time = 0;
    Vector3 value{0, 0, 0};
};

struct QuaternionKey {
    float time = 0;
    Quaternion value{1, 0, 0, 0};
};

/// Local position, rotation and scale keys of one node, named by its path below the animated
/// object ("" is the animated object itself). Rotation keys are either Euler angles (interpolated
/// as angles, so a key of 360 spins a full turn) or quaternions.
struct NodeTrack {
    std::string path;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Vector3Key> position;
    std::vector<Vector3Key> euler;
    std::vector<QuaternionKey> rotation;
    std::vector<Vector3Key> scale;

    bool HasRotation() const { return !euler.empty() || !rotation.empty(); }
    Vector3 SamplePosition(float t) const;
    Quaternion SampleRotation(float t) const;
    Vector3 SampleScale(float t) const;
};

/// The pose of the root over the clip, relative to where the clip starts: playing the clip moves
/// the animated object by the differences of this curve (root motion).
struct RootMotionTrack {
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Vector3Key> position;
    std::vector<Vector3Key> euler;
    std::vector<QuaternionKey> rotation;

    bool empty() const { return position.empty() && euler.empty() && rotation.empty(); }
};

/// A rigid move: position in the frame of the start, then rotation.
struct RootDelta {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};

    /// This move followed by `next` (expressed in the frame this move ends in).
    RootDelta Then(const RootDelta& next) const {
        return {position + rotation * next.position, rotation * next.rotation};
    }
};

/// A moment of a clip that calls a named operation on the behaviours of the animated object.
struct AnimationEvent {
    float time = 0;
    std::string operation;
    /// Null when the operation takes no argument.
    Value argument;
};

/// Node tracks, root motion and events over a length of time. Read from assets/anim/NAME.clip.json
/// or built in code (then Prepare() and, to name it in scene data, Register()).
class AnimationClip {
public:
    /// The name players know it by (legacy Animation states, messages).
    std::string name;
    /// The name scene data uses for it (file stem, or the registered name); defaults to `name`.
    std::string assetName;
    /// Where it was read from, for messages ("code" when built in code).
    std::string file = "code";
    /// Seconds; 0 means "up to the last key" (set by Prepare).
    float length = 0;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<NodeTrack> tracks;
    RootMotionTrack rootMotion;
    /// Sorted by time by Prepare.
    std::vector<AnimationEvent> events;

    /// Checks keys and events, sorts events and fills the length. Throws AnimationLoadError naming
    /// the file and the entry.
    void Prepare();
    bool looping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
    bool hasRootMotion() const { return !rootMotion.empty(); }

    /// Clip time (0..length) of an unwrapped play time under a wrap mode (Default: Once).
    float WrapTime(double t, WrapMode mode) const;
    /// Calls `fn(from, to)` for each stretch of clip time that playing from unwrapped time t0 to t1
    /// covers, in order (`to` < `from` when the clip runs backwards).
    void ForEachSpan(double t0, double t1, WrapMode mode, const std::function<void(float, float)>& fn) const;
    /// Root pose at a clip time, relative to the pose at time 0.
    RootDelta RootPose(float t) const;
    /// The root move of playing from unwrapped time t0 to t1.
    RootDelta RootMotion(double t0, double t1, WrapMode mode) const;
    /// Calls `fn` for each event passed when playing from t0 to t1 (unwrapped), in time order; an
    /// event at exactly t0 counts only when `includeStart` (the first step after a play starts).
    void ForEachEvent(double t0, double t1, WrapMode mode, bool includeStart,
                      const std::function<void(const AnimationEvent&)>& fn) const;

    /// Checks that every track path exists under `root` and that every event names an operation of
    /// a behaviour on it; on failure `error` names the file and the entry.
    bool Check(const GameObject& root, std::string& error) const;

    /// Reads assets/anim/NAME.clip.json (or returns the clip registered under NAME). Null when there
    /// is none; throws AnimationLoadError when the file is malformed.
    static std::shared_ptr<AnimationClip> Load(const std::string& assetName);
    /// Makes a clip built in code findable by its asset name (or its name).
    static void Register(std::shared_ptr<AnimationClip> clip);
    /// Forgets every loaded and registered clip.
    static void ClearCache();
};

template <>
struct AssetLoader<AnimationClip> {
    /// Null for an unknown name; a malformed file is a FieldError naming the file and the entry.
    static std::shared_ptr<AnimationClip> Load(const std::string& name);
    static std::string Name(const AnimationClip& c) { return c.assetName.empty() ? c.name : c.assetName; }
};

namespace AnimDetail {
/// True when some component of the object has a registered operation of this name.
bool HasOperation(const GameObject& go, const std::string& operation);
/// Calls the operation on every component of the object that has it; false if none has.
bool CallOnObject(GameObject& go, const std::string& operation, const Value& argument);
}
