/*
 * Turns the JSON text of clips, controllers and avatars into the objects the animation code uses.
 * The parse functions make a Reader for one file, whose methods walk down the parsed value and
 * hand along a place such as tracks[2], so that an error can say where it arose. Each object's
 * permitted keys are checked before its values are read, and a DataError from the shared
 * conversions is turned into AnimationLoadError. Controllers pull in clips and named avatars by
 * loading them in turn. Finished clips and controllers get a Prepare call before they are
 * returned.
 */
#include "platform/anim/AnimFiles.h"
#include "platform/core/TextFile.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "platform/anim/AnimatorController.h"
#include "platform/core/AssetName.h"
#include "platform/core/DataReader.h"
#include "platform/core/SceneData.h"

namespace {
// Drops the folder and then the first suffix that fits: with the kind clip, both
// anim/run.clip.json and anim/run.json give run. The longer suffix must be tried first, or the
// first name would come out as run.clip. A name has to be longer than the suffix, so a file called
// just .json keeps its name.
std::string StemOf(const std::string& file, const std::string& kind) {
    std::string stem = std::filesystem::path(file).filename().string();
    for (const std::string& suffix : {"." + kind + ".json", std::string(".json")})
        if (stem.size() > suffix.size() && stem.ends_with(suffix)) return stem.substr(0, stem.size() - suffix.size());
    return stem;
}

// The parsed value and the place are passed as arguments, so nothing is carried over from one read
// to the next. An empty place means the top level of the file.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Writes file, place and reason, leaving the place out when it is empty. It does not return,
    // so code after a failed check can rely on the checked condition.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw AnimationLoadError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    Value Parse(const std::string& text) const {
        try {
            return Json::Parse(text, file_);
        } catch (const DataError& e) {
            // The text is passed on as it is, with no file name put in front, because the parser
            // was already given the name.
            throw AnimationLoadError(e.what());
        }
    }

    // The value at a place, for the shared conversions; a failure becomes this reader's error.
    DataNode Node(const Value& j, const std::string& where) const {
        return where.empty() ? DataNode(j, file_) : DataNode(j, file_, where);
    }
    // Runs one conversion and changes the type of its error, keeping the text. The result type
    // follows from the callable, so the same wrapper serves numbers, texts, enums and the key
    // check.
    template <class F>
    auto Read(F&& read) const -> decltype(read()) {
        try {
            return read();
        } catch (const DataError& e) {
            throw AnimationLoadError(e.what());
        }
    }

    // Meant to run before the keys of an object are looked up. A key added to the format has to go
    // into the list at the call as well as into the code that reads it.
    void Object(const Value& j, const std::string& where, std::initializer_list<std::string_view> allowed) const {
        Read([&] { return Node(j, where).Keys(allowed); });
    }

    // Avoids a leading dot at the top level: an empty place and body give body, while avatar and
    // body give avatar.body. AvatarOf needs both forms.
    static std::string Join(const std::string& where, const std::string& key) {
        return where.empty() ? key : where + "." + key;
    }

    // The entry under a key the caller has checked is there.
    static const Value& At(const Value& j, const char* key) { return *j.Get(key); }

    float Number(const Value& j, const std::string& where) const {
        return Read([&] { return Node(j, where).Float(); });
    }
    int Whole(const Value& j, const std::string& where) const {
        return Read([&] { return Node(j, where).Whole<int>(); });
    }
    bool Bool(const Value& j, const std::string& where) const {
        return Read([&] { return Node(j, where).Bool(); });
    }
    std::string String(const Value& j, const std::string& where) const {
        return Read([&] { return Node(j, where).String(); });
    }
    // The result refers into the parsed value, so it may be used only while that value lives; Clip
    // and Controller keep the root in a local variable until they return.
    const std::vector<Value>& List(const Value& j, const std::string& where) const {
        if (!j.IsList()) Fail(where, std::string("expected a list, found ") + j.KindName());
        return j.AsList();
    }

    // The words a file may use are the ones paired at the call, so a new enum value needs a pair
    // there.
    template <class E>
    E Enum(const Value& j, const std::string& where, std::initializer_list<std::pair<const char*, E>> names) const {
        return Read([&] { return Node(j, where).Choice<E>(names); });
    }

    // Shared by clips, tracks and root motion, so all of them take the same words.
    Interpolation InterpolationOf(const Value& j, const std::string& where) const {
        return Enum<Interpolation>(
            j, where,
            {{"Linear", Interpolation::Linear}, {"Step", Interpolation::Step}, {"Smooth", Interpolation::Smooth}});
    }

    // Insists on exactly n numbers. For n = 4 the error tells a list of 3 from a value that is no
    // list at all. A bad element is reported under the place of the whole list, without its own
    // index.
    std::vector<float> Numbers(const Value& j, const std::string& where, size_t n) const {
        if (!j.IsList() || j.AsList().size() != n)
            Fail(where,
                 "expected a list of " + std::to_string(n) + " numbers, found " +
                     (j.IsList() ? "a list of " + std::to_string(j.AsList().size()) : std::string(j.KindName())));
        std::vector<float> out;
        for (size_t i = 0; i < n; ++i) out.push_back(Number(j.AsList()[i], where));
        return out;
    }

    /// Keys written [time, x, y, z].
    std::vector<Vector3Key> VectorKeys(const Value& j, const std::string& where) const {
        std::vector<Vector3Key> keys;
        const auto& list = List(j, where);
        for (size_t i = 0; i < list.size(); ++i) {
            auto n = Numbers(list[i], where + "[" + std::to_string(i) + "]", 4);
            // The times are not compared here, so the keys come out in the order of the file.
            keys.push_back({n[0], {n[1], n[2], n[3]}});
        }
        return keys;
    }

    /// Keys written [time, x, y, z, w].
    std::vector<QuaternionKey> QuaternionKeys(const Value& j, const std::string& where) const {
        std::vector<QuaternionKey> keys;
        const auto& list = List(j, where);
        for (size_t i = 0; i < list.size(); ++i) {
            std::string w = where + "[" + std::to_string(i) + "]";
            auto n = Numbers(list[i], w, 5);
            // The constructor takes w first while the file puts it last, hence n[4] in front:
            // [0.5, 0, 0, 0, 1] is the identity rotation at time 0.5.
            Quaternion q(n[4], n[1], n[2], n[3]);
            // A quaternion of almost no length stands for no rotation that could be normalised, so
            // it is refused. Other lengths are accepted and scaled to 1: [0, 0, 0, 0, 2] is stored
            // as the identity.
            if (glm::length(q) < 1e-6f) Fail(w, "the quaternion has no length");
            keys.push_back({n[0], glm::normalize(q)});
        }
        return keys;
    }

    // Fills node tracks and the clip's root motion alike; the template only needs the members
    // euler and rotation. Since both forms together are refused, a track gets its rotation from
    // one list. With neither key both lists stay untouched.
    template <class Track>
    void Rotations(const Value& j, const std::string& where, Track& track) const {
        if (j.Get("euler") && j.Get("quaternion"))
            Fail(where, "give rotation keys as \"euler\" or as \"quaternion\", not both");
        if (j.Get("euler")) track.euler = VectorKeys(At(j, "euler"), Join(where, "euler"));
        if (j.Get("quaternion")) track.rotation = QuaternionKeys(At(j, "quaternion"), Join(where, "quaternion"));
    }

    // No top-level key is required, and a missing one leaves the default of AnimationClip in
    // place. Inside the lists, a track must have a path and an event must have an operation and a
    // time.
    std::shared_ptr<AnimationClip> Clip(const std::string& text) const {
        Value j = Parse(text);
        Object(j, "", {"name", "length", "wrapMode", "interpolation", "tracks", "rootMotion", "events"});
        auto clip = std::make_shared<AnimationClip>();
        clip->file = file_;
        clip->name = j.Get("name") ? String(At(j, "name"), "name") : StemOf(file_, "clip");
        // Taken from the file even if the JSON gives another name: run.clip.json with the name
        // Sprint has the asset name run.
        clip->assetName = StemOf(file_, "clip");
        if (j.Get("length")) clip->length = Number(At(j, "length"), "length");
        if (clip->length < 0) Fail("length", "the length must be 0 or more");
        if (j.Get("wrapMode"))
            clip->wrapMode = Enum<WrapMode>(At(j, "wrapMode"), "wrapMode",
                                            {{"Default", WrapMode::Default},
                                             {"Once", WrapMode::Once},
                                             {"Loop", WrapMode::Loop},
                                             {"PingPong", WrapMode::PingPong},
                                             {"ClampForever", WrapMode::ClampForever}});
        // Read ahead of the tracks and the root motion because it is the fallback for those that
        // set none. If the clip sets none either, they are linear.
        Interpolation interp =
            j.Get("interpolation") ? InterpolationOf(At(j, "interpolation"), "interpolation") : Interpolation::Linear;
        if (j.Get("tracks")) {
            const auto& list = List(At(j, "tracks"), "tracks");
            for (size_t i = 0; i < list.size(); ++i) {
                const Value& tj = list[i];
                std::string where = "tracks[" + std::to_string(i) + "]";
                Object(tj, where, {"path", "interpolation", "position", "euler", "quaternion", "scale"});
                NodeTrack tr;
                // Only a missing path is refused; whether such a node exists cannot be told from
                // the clip file.
                if (!tj.Get("path")) Fail(where, "the track has no \"path\"");
                // Read before the keys, so that later errors can quote it, as in tracks[0]
                // "arm".position[3].
                tr.path = String(At(tj, "path"), where + ".path");
                where += " \"" + tr.path + "\"";
                tr.interpolation = tj.Get("interpolation")
                                       ? InterpolationOf(At(tj, "interpolation"), where + ".interpolation")
                                       : interp;
                if (tj.Get("position")) tr.position = VectorKeys(At(tj, "position"), where + ".position");
                if (tj.Get("scale")) tr.scale = VectorKeys(At(tj, "scale"), where + ".scale");
                Rotations(tj, where, tr);
                clip->tracks.push_back(std::move(tr));
            }
        }
        if (j.Get("rootMotion")) {
            const Value& rj = At(j, "rootMotion");
            // Unlike a track, root motion has no path and takes no scale, so neither is in its
            // list of keys.
            Object(rj, "rootMotion", {"interpolation", "position", "euler", "quaternion"});
            clip->rootMotion.interpolation =
                rj.Get("interpolation") ? InterpolationOf(At(rj, "interpolation"), "rootMotion.interpolation") : interp;
            if (rj.Get("position")) clip->rootMotion.position = VectorKeys(At(rj, "position"), "rootMotion.position");
            Rotations(rj, "rootMotion", clip->rootMotion);
        }
        if (j.Get("events")) {
            const auto& list = List(At(j, "events"), "events");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string where = "events[" + std::to_string(i) + "]";
                Object(list[i], where, {"time", "operation", "argument"});
                AnimationEvent e;
                // The operation comes before the time so that an event with no time can be
                // reported by its operation.
                if (!list[i].Get("operation")) Fail(where, "the event has no \"operation\"");
                e.operation = String(At(list[i], "operation"), where + ".operation");
                if (!list[i].Get("time")) Fail(where + " \"" + e.operation + "\"", "the event has no \"time\"");
                e.time = Number(At(list[i], "time"), where + ".time");
                // Taken over as parsed, with no check of its kind, since the reader does not know
                // what the operation expects.
                if (list[i].Get("argument")) e.argument = At(list[i], "argument");
                clip->events.push_back(std::move(e));
            }
        }
        // Sees the complete clip, so a new field has to be read above this call.
        clip->Prepare();
        return clip;
    }

    // The order carries the meaning, running from the root of the limb to its tip, for example
    // thigh, shin, foot. The count and the type of the entries are checked, but not whether the
    // nodes exist.
    Avatar::Chain ChainOf(const Value& j, const std::string& where) const {
        if (!j.IsList() || j.AsList().size() != 3) Fail(where, "expected a list of 3 node paths (upper, middle, end)");
        const auto& l = j.AsList();
        return {String(l[0], where + "[0]"), String(l[1], where + "[1]"), String(l[2], where + "[2]")};
    }

    // Serves a separate avatar file, where the place is empty, and an avatar written inside a
    // controller. Without a name of its own the avatar takes the file's stem in the first case and
    // the controller's name in the second.
    std::shared_ptr<Avatar> AvatarOf(const Value& j, const std::string& where, const std::string& defaultName) const {
        Object(j, where, {"name", "body", "LeftFoot", "RightFoot", "LeftHand", "RightHand"});
        auto a = std::make_shared<Avatar>();
        a->file = file_;
        a->name = j.Get("name") ? String(At(j, "name"), Join(where, "name")) : defaultName;
        if (j.Get("body")) a->body = String(At(j, "body"), Join(where, "body"));
        // The key of each limb comes from GoalName, so those names must agree with the limb keys
        // in the check above. A limb that is left out keeps its default chain.
        for (AvatarIKGoal g :
             {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
            const char* key = Avatar::GoalName(g);
            if (j.Get(key)) a->chain(g) = ChainOf(At(j, key), Join(where, key));
        }
        return a;
    }

    // Tells two failures apart: a null result means that there is no such clip, while an
    // AnimationLoadError means that the clip is there but cannot be read. Both are reported at the
    // place in the controller that names the clip, the second with the clip's own error added.
    std::shared_ptr<AnimationClip> ClipNamed(const Value& j, const std::string& where) const {
        std::string name = String(j, where);
        std::shared_ptr<AnimationClip> clip;
        try {
            clip = AnimationClip::Load(name);
        } catch (const AnimationLoadError& e) {
            Fail(where, "clip \"" + name + "\" cannot be read: " + e.what());
        }
        if (!clip) Fail(where, "no clip named \"" + name + "\"");
        return clip;
    }

    std::shared_ptr<AnimatorController> Controller(const std::string& text) const {
        Value j = Parse(text);
        Object(j, "", {"name", "avatar", "parameters", "layers"});
        auto c = std::make_shared<AnimatorController>();
        c->file = file_;
        // Settled before the avatar is read, because an avatar written in place may borrow this
        // name.
        c->name = j.Get("name") ? String(At(j, "name"), "name") : StemOf(file_, "controller");
        if (j.Get("avatar")) {
            const Value& aj = At(j, "avatar");
            // A text names an avatar to load, with missing and unreadable ones reported separately
            // as for clips. Anything else is read as an avatar written in place.
            if (aj.IsString()) {
                std::string name = aj.AsString();
                try {
                    c->avatar = Avatar::Load(name);
                } catch (const AnimationLoadError& e) {
                    Fail("avatar", "avatar \"" + name + "\" cannot be read: " + e.what());
                }
                if (!c->avatar) Fail("avatar", "no avatar named \"" + name + "\"");
            } else {
                c->avatar = AvatarOf(aj, "avatar", c->name);
            }
        }
        if (j.Get("parameters")) {
            const auto& list = List(At(j, "parameters"), "parameters");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string where = "parameters[" + std::to_string(i) + "]";
                Object(list[i], where, {"name", "type", "default"});
                AnimatorControllerParameter p;
                if (!list[i].Get("name")) Fail(where, "the parameter has no \"name\"");
                p.name = String(At(list[i], "name"), where + ".name");
                where += " \"" + p.name + "\"";
                // The type is required even when there is no default, and it has to be known
                // before the default is read.
                if (!list[i].Get("type")) Fail(where, "the parameter has no \"type\"");
                p.type = Enum<AnimatorControllerParameterType>(At(list[i], "type"), where + ".type",
                                                               {{"Float", AnimatorControllerParameterType::Float},
                                                                {"Int", AnimatorControllerParameterType::Int},
                                                                {"Bool", AnimatorControllerParameterType::Bool},
                                                                {"Trigger", AnimatorControllerParameterType::Trigger}});
                if (list[i].Get("default")) {
                    const Value& d = At(list[i], "default");
                    std::string dw = where + ".default";
                    // The type picks both the conversion and the field that receives the default,
                    // so a new parameter type needs a case here as well as a word in the list
                    // above.
                    switch (p.type) {
                        case AnimatorControllerParameterType::Float:
                            p.defaultFloat = Number(d, dw);
                            break;
                        case AnimatorControllerParameterType::Int:
                            p.defaultInt = Whole(d, dw);
                            break;
                        case AnimatorControllerParameterType::Bool:
                            p.defaultBool = Bool(d, dw);
                            break;
                        case AnimatorControllerParameterType::Trigger:
                            Fail(dw, "a trigger has no default");
                    }
                }
                c->parameters.push_back(std::move(p));
            }
        }
        // The one top-level key a controller must have. An empty list gets past this check.
        if (!j.Get("layers")) Fail("", "the controller has no \"layers\"");
        const auto& layers = List(At(j, "layers"), "layers");
        for (size_t l = 0; l < layers.size(); ++l)
            c->layers.push_back(Layer(layers[l], "layers[" + std::to_string(l) + "]"));
        // Up to here the names in transitions, conditions and blend trees are plain text that has
        // not been matched with any state or parameter. Prepare is called once all the layers are
        // in.
        c->Prepare();
        return c;
    }

    // Takes the place by value because it adds the layer's name to it; errors further in then read
    // like layers[0] "Base": states[1]. Layers without a name are all called Layer.
    AnimatorControllerLayer Layer(const Value& j, std::string where) const {
        Object(j, where, {"name", "weight", "ikPass", "mask", "defaultState", "states", "transitions"});
        AnimatorControllerLayer layer;
        layer.name = j.Get("name") ? String(At(j, "name"), where + ".name") : "Layer";
        where += " \"" + layer.name + "\"";
        if (j.Get("weight")) layer.defaultWeight = Number(At(j, "weight"), where + ".weight");
        if (j.Get("ikPass")) layer.ikPass = Bool(At(j, "ikPass"), where + ".ikPass");
        if (j.Get("mask")) {
            const auto& m = List(At(j, "mask"), where + ".mask");
            for (size_t i = 0; i < m.size(); ++i)
                layer.mask.push_back(String(m[i], where + ".mask[" + std::to_string(i) + "]"));
        }
        // Kept as text and not compared with the states, which are read only after it.
        if (j.Get("defaultState")) layer.defaultState = String(At(j, "defaultState"), where + ".defaultState");
        if (!j.Get("states")) Fail(where, "the layer has no \"states\"");
        const auto& states = List(At(j, "states"), where + ".states");
        for (size_t s = 0; s < states.size(); ++s)
            layer.states.push_back(State(states[s], where + ": states[" + std::to_string(s) + "]"));
        if (j.Get("transitions")) {
            const auto& list = List(At(j, "transitions"), where + ".transitions");
            for (size_t t = 0; t < list.size(); ++t)
                layer.transitions.push_back(Transition(list[t], where + ": transitions[" + std::to_string(t) + "]"));
        }
        return layer;
    }

    // Like Layer, it adds the name to its own copy of the place, so errors about the clip or the
    // blend tree say which state they belong to.
    AnimatorState State(const Value& j, std::string where) const {
        Object(j, where, {"name", "tag", "speed", "speedParameter", "clip", "blendTree"});
        AnimatorState st;
        if (!j.Get("name")) Fail(where, "the state has no \"name\"");
        st.name = String(At(j, "name"), where + ".name");
        where += " \"" + st.name + "\"";
        if (j.Get("tag")) st.tag = String(At(j, "tag"), where + ".tag");
        if (j.Get("speed")) st.speed = Number(At(j, "speed"), where + ".speed");
        if (j.Get("speedParameter")) st.speedParameter = String(At(j, "speedParameter"), where + ".speedParameter");
        // Having neither is accepted, and then both members keep their defaults.
        if (j.Get("clip") && j.Get("blendTree")) Fail(where, "a state plays a clip or a blend tree, not both");
        if (j.Get("clip")) st.clip = ClipNamed(At(j, "clip"), where + ".clip");
        if (j.Get("blendTree")) {
            const Value& bj = At(j, "blendTree");
            std::string bw = where + ".blendTree";
            Object(bj, bw, {"x", "y", "children"});
            if (!bj.Get("x")) Fail(bw, "the blend tree has no \"x\" parameter");
            st.blendTree.parameterX = String(At(bj, "x"), bw + ".x");
            // Must be read before the children, because a second parameter changes the form in
            // which their positions are written.
            if (bj.Get("y")) st.blendTree.parameterY = String(At(bj, "y"), bw + ".y");
            if (!bj.Get("children")) Fail(bw, "the blend tree has no \"children\"");
            const auto& kids = List(At(bj, "children"), bw + ".children");
            // An empty list is refused here, so a tree that has been read has at least one child.
            if (kids.empty()) Fail(bw + ".children", "the blend tree has no children");
            for (size_t i = 0; i < kids.size(); ++i) {
                std::string cw = bw + ".children[" + std::to_string(i) + "]";
                Object(kids[i], cw, {"clip", "position", "timeScale"});
                BlendTreeChild child;
                if (!kids[i].Get("clip")) Fail(cw, "the child has no \"clip\"");
                child.clip = ClipNamed(At(kids[i], "clip"), cw + ".clip");
                if (!kids[i].Get("position")) Fail(cw, "the child has no \"position\"");
                const Value& pj = At(kids[i], "position");
                // With one parameter the position is a plain number, and 0.5 becomes (0.5, 0).
                // With two it is a list such as [0.5, 1]. The test looks at the text, so a y given
                // as an empty string counts as absent.
                if (st.blendTree.parameterY.empty()) {
                    child.position = {Number(pj, cw + ".position"), 0};
                } else {
                    auto n = Numbers(pj, cw + ".position", 2);
                    child.position = {n[0], n[1]};
                }
                if (kids[i].Get("timeScale")) child.timeScale = Number(At(kids[i], "timeScale"), cw + ".timeScale");
                st.blendTree.children.push_back(std::move(child));
            }
        }
        return st;
    }

    // Requires only the two ends. They are kept as names, so this method needs no access to the
    // layer's states.
    AnimatorTransition Transition(const Value& j, const std::string& where) const {
        Object(j, where,
               {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
                "canTransitionToSelf"});
        AnimatorTransition tr;
        if (!j.Get("from")) Fail(where, "the transition has no \"from\"");
        if (!j.Get("to")) Fail(where, "the transition has no \"to\"");
        tr.from = String(At(j, "from"), where + ".from");
        tr.to = String(At(j, "to"), where + ".to");
        // Giving an exit time turns the flag on by itself. An explicit hasExitTime is read
        // afterwards and wins: with exitTime 0.9 and hasExitTime false, the time is stored but the
        // flag is off. Swapping the two blocks would lose that.
        if (j.Get("exitTime")) {
            tr.exitTime = Number(At(j, "exitTime"), where + ".exitTime");
            tr.hasExitTime = true;
        }
        if (j.Get("hasExitTime")) tr.hasExitTime = Bool(At(j, "hasExitTime"), where + ".hasExitTime");
        if (j.Get("duration")) tr.duration = Number(At(j, "duration"), where + ".duration");
        if (j.Get("fixedDuration")) tr.fixedDuration = Bool(At(j, "fixedDuration"), where + ".fixedDuration");
        if (j.Get("offset")) tr.offset = Number(At(j, "offset"), where + ".offset");
        if (j.Get("canTransitionToSelf"))
            tr.canTransitionToSelf = Bool(At(j, "canTransitionToSelf"), where + ".canTransitionToSelf");
        if (j.Get("conditions")) {
            const auto& list = List(At(j, "conditions"), where + ".conditions");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string cw = where + ".conditions[" + std::to_string(i) + "]";
                Object(list[i], cw, {"parameter", "mode", "threshold"});
                AnimatorCondition c;
                if (!list[i].Get("parameter")) Fail(cw, "the condition has no \"parameter\"");
                c.parameter = String(At(list[i], "parameter"), cw + ".parameter");
                if (!list[i].Get("mode")) Fail(cw, "the condition has no \"mode\"");
                // Trigger is a second spelling of If, so after reading the two can no longer be
                // told apart.
                c.mode = Enum<AnimatorConditionMode>(At(list[i], "mode"), cw + ".mode",
                                                     {{"If", AnimatorConditionMode::If},
                                                      {"Trigger", AnimatorConditionMode::If},
                                                      {"IfNot", AnimatorConditionMode::IfNot},
                                                      {"Greater", AnimatorConditionMode::Greater},
                                                      {"Less", AnimatorConditionMode::Less},
                                                      {"Equals", AnimatorConditionMode::Equals},
                                                      {"NotEqual", AnimatorConditionMode::NotEqual}});
                // No mode insists on a threshold; a condition without one keeps the default of
                // AnimatorCondition.
                if (list[i].Get("threshold")) c.threshold = Number(At(list[i], "threshold"), cw + ".threshold");
                tr.conditions.push_back(std::move(c));
            }
        }
        return tr;
    }

    // The empty place makes errors name top-level keys directly, as in LeftFoot[1].
    std::shared_ptr<Avatar> AvatarFile(const std::string& text) const {
        Value j = Parse(text);
        return AvatarOf(j, "", StemOf(file_, "avatar"));
    }

private:
    // Goes into error texts, default names and the file member of the results; Reader does not
    // open it.
    std::string file_;
};
}

namespace AnimFiles {
// The caller supplies the text, and file serves only as a label and a source of default names, so
// text that never was on disk can be parsed too.
std::shared_ptr<AnimationClip> ParseClip(const std::string& text, const std::string& file) {
    return Reader(file).Clip(text);
}

std::shared_ptr<AnimatorController> ParseController(const std::string& text, const std::string& file) {
    return Reader(file).Controller(text);
}

std::shared_ptr<Avatar> ParseAvatar(const std::string& text, const std::string& file) {
    return Reader(file).AvatarFile(text);
}

// An empty result means that the name is not acceptable as an asset name, so callers have to test
// for it before reading. Otherwise run with the kind clip gives anim/run.clip.json below the
// assets root, the form that StemOf takes apart again.
std::string PathOf(const std::string& name, const std::string& kind) {
    if (!IsAssetName(name)) return {};
    return SceneFiles::AssetsRoot() + "/anim/" + name + "." + kind + ".json";
}

// TextFile::Read reports failure by its return value and puts the reason in why. Turning that into
// AnimationLoadError lets callers handle an unreadable file in the same way as a malformed one.
std::string ReadText(const std::string& path) {
    std::string text, why;
    if (!TextFile::Read(path, TextFile::kMaxDataBytes, text, why))
        throw AnimationLoadError(path + ": cannot be read: " + why);
    return text;
}
}
