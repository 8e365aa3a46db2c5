/*
 * Samples keyed curves at a clip time and turns stretches of unwrapped play time into root moves
 * and event calls. Sampling relies on the strictly rising key times that Prepare enforces, and
 * wrapping on the length it fills in, so a clip built in code goes through Prepare first.
 * WrapTime, ForEachSpan and ForEachEvent take the same unwrapped time and wrap mode, which keeps
 * pose, root motion and events of one step in agreement. Load and Register share two static maps,
 * and a second request for a name gets the same clip object.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/anim/AnimFiles.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace {
// Index of the first key later than t, or keys.size() if there is none. With keys at 0, 1 and 2, t
// = 1 gives 2, so a key exactly at t starts its segment instead of ending the one before.
template <class K>
size_t UpperKey(const std::vector<K>& keys, float t) {
    return static_cast<size_t>(
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; }) - keys.begin());
}

// Needs at least one key. Times before the first key or after the last hold that key's value;
// nothing is extrapolated.
Vector3 SampleVector(const std::vector<Vector3Key>& keys, float t, Interpolation mode) {
    if (keys.size() == 1) return keys[0].value;
    size_t i = UpperKey(keys, t);
    if (i == 0) return keys.front().value;
    if (i >= keys.size()) return keys.back().value;
    const Vector3Key& a = keys[i - 1];
    const Vector3Key& b = keys[i];
    float span = b.time - a.time;
    // Keys at 1 and 3 with t = 1.5 give u = 0.25.
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    switch (mode) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Linear:
            return a.value + (b.value - a.value) * u;
        case Interpolation::Smooth: {
            // Cubic Hermite with Catmull-Rom slopes taken over uneven key spacing.
            auto slope = [&](size_t k) {
                // At the first and last key one neighbour is missing and the slope becomes
                // one-sided. Times 0, 1, 3 with values 0, 2, 3 give slopes 2, 1 and 0.5.
                size_t lo = k > 0 ? k - 1 : k;
                size_t hi = k + 1 < keys.size() ? k + 1 : k;
                float dt = keys[hi].time - keys[lo].time;
                return dt > 0 ? (keys[hi].value - keys[lo].value) / dt : Vector3(0);
            };
            // Slopes are per second, while the Hermite weights below expect tangents per unit of
            // u, hence the factor span.
            Vector3 m0 = slope(i - 1) * span, m1 = slope(i) * span;
            float u2 = u * u, u3 = u2 * u;
            return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value +
                   (u3 - u2) * m1;
        }
    }
    return a.value;
}

Quaternion SampleQuaternion(const std::vector<QuaternionKey>& keys, float t, Interpolation mode) {
    if (keys.size() == 1) return keys[0].value;
    size_t i = UpperKey(keys, t);
    if (i == 0) return keys.front().value;
    if (i >= keys.size()) return keys.back().value;
    const QuaternionKey& a = keys[i - 1];
    const QuaternionKey& b = keys[i];
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    switch (mode) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Linear:
            return Quat::Lerp(a.value, b.value, u);
        case Interpolation::Smooth:
            // Unlike the vector case this ignores neighbouring keys: u is eased, so the turn comes
            // to rest at each key. u = 0.25 becomes 0.15625.
            return Quat::Lerp(a.value, b.value, u * u * (3 - 2 * u));
    }
    return a.value;
}

Quaternion SampleRotationKeys(const std::vector<Vector3Key>& euler, const std::vector<QuaternionKey>& rotation, float t,
                              Interpolation mode) {
    // Angles are interpolated before the conversion. Converted first, keys of 0 and 360 degrees
    // would be the same rotation and the spin would vanish.
    if (!euler.empty()) return Quat::Euler(SampleVector(euler, t, mode));
    if (!rotation.empty()) return SampleQuaternion(rotation, t, mode);
    return Quat::identity;
}

// Default, Once and ClampForever are treated alike in this file: time stops at either end of the
// clip.
bool IsClamped(WrapMode mode) { return mode != WrapMode::Loop && mode != WrapMode::PingPong; }

struct Library {
    std::map<std::string, std::shared_ptr<AnimationClip>> registered;
    std::map<std::string, std::shared_ptr<AnimationClip>> files;
};
// A function-local static is built on first use, so a clip can be registered even while other
// static objects are still being initialised.
Library& Clips() {
    static Library lib;
    return lib;
}
}

// Position and scale sampling expect the track to have such keys, so callers test for empty lists
// first. Rotation may be absent and then gives identity.
Vector3 NodeTrack::SamplePosition(float t) const { return SampleVector(position, t, interpolation); }
Quaternion NodeTrack::SampleRotation(float t) const { return SampleRotationKeys(euler, rotation, t, interpolation); }
Vector3 NodeTrack::SampleScale(float t) const { return SampleVector(scale, t, interpolation); }

// Stops at the first bad entry by throwing, at which point assetName may already be filled and the
// events sorted. The length is settled only after the key times are known, because it may be
// derived from them.
void AnimationClip::Prepare() {
    if (assetName.empty()) assetName = name;
    float last = 0;
    auto checkKeys = [&](const auto& keys, const std::string& where) {
        for (size_t k = 0; k < keys.size(); ++k) {
            // NaN compares false with everything, so the test for negative times alone would let
            // it through.
            if (!std::isfinite(keys[k].time) || keys[k].time < 0)
                throw AnimationLoadError(file + ": " + where + "[" + std::to_string(k) +
                                         "]: the time must be 0 or more");
            // Equal times are refused too: the binary search in UpperKey needs sorted keys, and a
            // segment needs a span above zero.
            if (k > 0 && keys[k].time <= keys[k - 1].time)
                throw AnimationLoadError(file + ": " + where + "[" + std::to_string(k) + "]: key times must increase");
            last = std::max(last, keys[k].time);
        }
    };
    for (size_t i = 0; i < tracks.size(); ++i) {
        const NodeTrack& tr = tracks[i];
        std::string where = "tracks[" + std::to_string(i) + "] \"" + tr.path + "\"";
        // SampleRotationKeys would use the Euler keys and silently ignore the others.
        if (!tr.euler.empty() && !tr.rotation.empty())
            throw AnimationLoadError(file + ": " + where + ": has both Euler and quaternion rotation keys");
        if (tr.position.empty() && !tr.HasRotation() && tr.scale.empty())
            throw AnimationLoadError(file + ": " + where + ": has no keys");
        for (size_t j = 0; j < i; ++j)
            if (tracks[j].path == tr.path)
                throw AnimationLoadError(file + ": " + where + ": the path is animated twice (also tracks[" +
                                         std::to_string(j) + "])");
        checkKeys(tr.position, where + ": position");
        checkKeys(tr.euler, where + ": euler");
        checkKeys(tr.rotation, where + ": quaternion");
        checkKeys(tr.scale, where + ": scale");
    }
    if (!rootMotion.euler.empty() && !rootMotion.rotation.empty())
        throw AnimationLoadError(file + ": rootMotion: has both Euler and quaternion rotation keys");
    checkKeys(rootMotion.position, "rootMotion: position");
    checkKeys(rootMotion.euler, "rootMotion: euler");
    checkKeys(rootMotion.rotation, "rootMotion: quaternion");
    // Stable, so events at the same time keep the order they were listed in. Event indices in the
    // messages below count in sorted order.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].operation.empty())
            throw AnimationLoadError(file + ": events[" + std::to_string(i) + "]: no operation is named");
        if (!std::isfinite(events[i].time) || events[i].time < 0)
            throw AnimationLoadError(file + ": events[" + std::to_string(i) + "] \"" + events[i].operation +
                                     "\": the time must be 0 or more");
    }
    // With the last key at 1.2 and an event at 1.5 the length becomes 1.5. A positive length is
    // left as given.
    if (length <= 0) {
        length = last;
        for (auto& e : events) length = std::max(length, e.time);
    }
    // Tolerates rounding in stored times: with a length of 1, a key at 1.00005 passes and one at
    // 1.001 does not.
    constexpr float slack = 1e-4f;
    if (last > length + slack)
        throw AnimationLoadError(file + ": a key at " + std::to_string(last) + " s lies past the length " +
                                 std::to_string(length) + " s");
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].time > length + slack)
            throw AnimationLoadError(file + ": events[" + std::to_string(i) + "] \"" + events[i].operation +
                                     "\": the time lies past the length");
}

// For a length of 2, Loop maps 5 to 1 and -0.5 to 1.5, and exactly 2 goes back to 0. PingPong maps
// 3 to 1 on the way back. The arithmetic stays in double so that long play times keep their
// precision until they are reduced.
float AnimationClip::WrapTime(double t, WrapMode mode) const {
    const double len = length;
    if (len <= 0) return 0;
    if (IsClamped(mode)) return static_cast<float>(std::clamp(t, 0.0, len));
    if (mode == WrapMode::Loop) {
        double r = std::fmod(t, len);
        // fmod keeps the sign of t, so negative times are shifted up by one period.
        if (r < 0) r += len;
        return static_cast<float>(r);
    }
    double r = std::fmod(t, 2 * len);
    if (r < 0) r += 2 * len;
    return static_cast<float>(r <= len ? r : 2 * len - r);
}

void AnimationClip::ForEachSpan(double t0, double t1, WrapMode mode,
                                const std::function<void(float, float)>& fn) const {
    const double len = length;
    if (t0 == t1 || len <= 0) return;
    if (IsClamped(mode)) {
        double a = std::clamp(t0, 0.0, len), b = std::clamp(t1, 0.0, len);
        if (a != b) fn(static_cast<float>(a), static_cast<float>(b));
        return;
    }
    const bool forward = t1 > t0;
    // Count cycles as integers: recomputing them from boundary times would stall on rounding.
    auto cycle = static_cast<long long>(forward ? std::floor(t0 / len) : std::ceil(t0 / len) - 1);
    double a = t0;
    // Bounds the work of one call when a huge step meets a very short clip: at most 256 cycles are
    // reported.
    for (int guard = 0; guard < 256; ++guard) {
        double boundary = forward ? (cycle + 1) * len : cycle * len;
        double b = forward ? std::min(boundary, t1) : std::max(boundary, t1);
        // Subtracting the cycle's start gives time within the clip; the clamp removes rounding
        // just outside it.
        double ca = std::clamp(a - cycle * len, 0.0, len), cb = std::clamp(b - cycle * len, 0.0, len);
        // Odd cycles of a ping-pong run mirrored, so 2.5 to 3 in a clip of length 2 becomes 1.5 to
        // 1. The extra + 2 is needed because % gives -1 for negative odd cycles.
        if (mode == WrapMode::PingPong && ((cycle % 2) + 2) % 2 == 1) {
            ca = len - ca;
            cb = len - cb;
        }
        if (ca != cb) fn(static_cast<float>(ca), static_cast<float>(cb));
        // Exact comparison works because min or max returned t1 itself.
        if (b == t1) return;
        a = b;
        cycle += forward ? 1 : -1;
    }
}

RootDelta AnimationClip::RootPose(float t) const {
    auto& rm = rootMotion;
    Vector3 p0 = rm.position.empty() ? Vector3(0) : SampleVector(rm.position, 0, rm.interpolation);
    Vector3 p = rm.position.empty() ? Vector3(0) : SampleVector(rm.position, t, rm.interpolation);
    Quaternion q0 = SampleRotationKeys(rm.euler, rm.rotation, 0, rm.interpolation);
    Quaternion q = SampleRotationKeys(rm.euler, rm.rotation, t, rm.interpolation);
    Quaternion inv0 = glm::inverse(q0);
    // Both parts are expressed in the frame of the pose at time 0, so a curve that starts turned
    // or displaced still begins with no move.
    return {inv0 * (p - p0), glm::normalize(inv0 * q)};
}

// Chains the move of each span, so the jump from the clip's end back to its start never counts. A
// root going from x = 0 to 4 over 2 seconds moves by 1 + 1 = 2 when looped from 1.5 to 2.5, where
// the plain difference of poses would be -2.
RootDelta AnimationClip::RootMotion(double t0, double t1, WrapMode mode) const {
    RootDelta total;
    if (!hasRootMotion()) return total;
    ForEachSpan(t0, t1, mode, [&](float from, float to) {
        RootDelta a = RootPose(from), b = RootPose(to);
        Quaternion inv = glm::inverse(a.rotation);
        total = total.Then({inv * (b.position - a.position), glm::normalize(inv * b.rotation)});
    });
    return total;
}

// Gathers occurrences in unwrapped time, sorts them in playing direction and only then calls fn.
void AnimationClip::ForEachEvent(double t0, double t1, WrapMode mode, bool includeStart,
                                 const std::function<void(const AnimationEvent&)>& fn) const {
    if (events.empty() || (t0 == t1 && !includeStart)) return;
    const bool forward = t1 >= t0;
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    auto inside = [&](double x) {
        // Open at the start and closed at the end: with steps 0 to 0.1 and 0.1 to 0.2, an event at
        // 0.1 fires once, in the first.
        if (forward) return (includeStart ? x >= t0 : x > t0) && x <= t1;
        return x >= t1 && (includeStart ? x <= t0 : x < t0);
    };
    std::vector<std::pair<double, const AnimationEvent*>> hits;
    const double len = length;
    auto addSeries = [&](double first, double period, const AnimationEvent& e) {
        // Occurrences first + k * period that lie in [lo, hi], and at most a few hundred of them.
        double k0 = std::ceil((lo - first) / period) - 1;
        // k0 begins one period early in case ceil was rounded up, and inside() rejects the
        // surplus. With first = 0.5, period = 2 and the range 3 to 5, it tries 2.5, accepts 4.5
        // and stops at 6.5.
        for (int n = 0; n < 512; ++n) {
            double x = first + (k0 + n) * period;
            if (x > hi) break;
            if (inside(x)) hits.emplace_back(x, &e);
        }
    };
    for (const AnimationEvent& e : events) {
        if (IsClamped(mode) || len <= 0) {
            if (inside(e.time)) hits.emplace_back(e.time, &e);
        } else if (mode == WrapMode::Loop) {
            addSeries(e.time, len, e);
        } else {
            // An event at 0.5 in a clip of length 2 is passed at 0.5, 4.5 and so on going forward,
            // and at 3.5, 7.5 and so on coming back, hence two series of period 4.
            addSeries(e.time, 2 * len, e);
            // At the turning points the forward and the backward pass meet: count them once.
            if (e.time > 1e-6 && e.time < len - 1e-6) addSeries(2 * len - e.time, 2 * len, e);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [forward](const auto& a, const auto& b) {
        return forward ? a.first < b.first : a.first > b.first;
    });
    // The hits point into events, so fn must not add or remove events of this clip.
    for (auto& [at, e] : hits) fn(*e);
}

bool AnimationClip::Check(const GameObject& root, std::string& error) const {
    for (size_t i = 0; i < tracks.size(); ++i) {
        const std::string& path = tracks[i].path;
        if (!path.empty() && !root.transform()->Find(path)) {
            error = file + ": tracks[" + std::to_string(i) + "] \"" + path + "\": no node of that path under " +
                    root.Path();
            return false;
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        // Events are looked up on the root object itself, not on its children, as CallOnObject
        // does when they fire.
        if (!AnimDetail::HasOperation(root, events[i].operation)) {
            error = file + ": events[" + std::to_string(i) + "] \"" + events[i].operation + "\": no behaviour on " +
                    root.Path() + " has that operation";
            return false;
        }
    }
    return true;
}

// A registered clip wins over a file of the same name. A miss is not remembered, so a file that
// appears later is found.
std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& assetName) {
    Library& lib = Clips();
    if (auto it = lib.registered.find(assetName); it != lib.registered.end()) return it->second;
    std::string path = AnimFiles::PathOf(assetName, "clip");
    if (auto it = lib.files.find(path); it != lib.files.end()) return it->second;
    std::error_code ec;
    // The error_code overload reports an unreadable path as false instead of throwing.
    if (assetName.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto clip = AnimFiles::ParseClip(AnimFiles::ReadText(path), path);
    clip->assetName = assetName;
    lib.files[path] = clip;
    return clip;
}

void AnimationClip::Register(std::shared_ptr<AnimationClip> clip) {
    if (!clip) return;
    if (clip->assetName.empty()) clip->assetName = clip->name;
    // std::move is only a cast here, so the key is still read from a valid clip. An earlier clip
    // of that name is replaced, but holders of its pointer keep it.
    Clips().registered[clip->assetName] = std::move(clip);
}

void AnimationClip::ClearCache() {
    Clips().registered.clear();
    Clips().files.clear();
}

std::shared_ptr<AnimationClip> AssetLoader<AnimationClip>::Load(const std::string& name) {
    try {
        return AnimationClip::Load(name);
    } catch (const AnimationLoadError& e) {
        // Callers reading scene data expect FieldError; the text passes through unchanged and a
        // null result stays null.
        throw FieldError(e.what());
    }
}

namespace AnimDetail {
bool HasOperation(const GameObject& go, const std::string& operation) {
    for (auto& c : go.components()) {
        const TypeInfo* t = c->Type();
        if (t && t->FindOperation(operation)) return true;
    }
    return false;
}

bool CallOnObject(GameObject& go, const std::string& operation, const Value& argument) {
    // Receivers are collected as weak handles before the first call, because an operation may add,
    // remove or destroy components while the list would be walked.
    std::vector<Ref<Component>> receivers;
    for (auto& c : go.components()) {
        const TypeInfo* t = c->Type();
        if (t && t->FindOperation(operation)) receivers.emplace_back(c.get());
    }
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        try {
            CallOperation(*c, operation, argument.IsNull() ? nullptr : &argument);
        } catch (const FieldError& e) {
            // A failing receiver is logged and the others are still called. It also still counts
            // as found in the return value.
            Debug::Log(operation + " on " + go.Path() + ": " + e.what());
        }
    }
    return !receivers.empty();
}
}
