#include "platform/anim/AnimFiles.h"
#include "platform/core/TextFile.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/anim/AnimatorController.h"
#include "platform/core/AssetName.h"
#include "platform/core/SceneData.h"

using nlohmann::json;

namespace {
std::string StemOf(const std::string& file, const std::string& kind) {
    std::string stem = std::filesystem::path(file).filename().string();
    for (const std::string& suffix : {"." + kind + ".json", std::string(".json")})
        if (stem.size() > suffix.size() && stem.ends_with(suffix)) return stem.substr(0, stem.size() - suffix.size());
    return stem;
}

struct TooDeep {};

Value ToValue(const json& j, int depth = 0) {
    if (depth > Value::MaxDepth) throw TooDeep{};
    switch (j.type()) {
        case json::value_t::boolean:
            return Value(j.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return Value(j.get<double>());
        case json::value_t::string:
            return Value(j.get<std::string>());
        case json::value_t::array: {
            std::vector<Value> items;
            for (auto& e : j) items.push_back(ToValue(e, depth + 1));
            return Value::List(std::move(items));
        }
        case json::value_t::object: {
            Value m = Value::Map();
            for (auto& [k, v] : j.items()) m.Set(k, ToValue(v, depth + 1));
            return m;
        }
        default:
            return Value();
    }
}

class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw AnimationLoadError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    json Parse(const std::string& text) const {
        try {
            return json::parse(text);
        } catch (const json::exception& e) {
            // Not only syntax: a number beyond the double range ("1e999") is refused here too.
            std::string what = e.what();
            auto pos = what.find("] ");
            Fail("", "not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2)));
        }
    }

    void Object(const json& j, const std::string& where, std::initializer_list<const char*> allowed) const {
        if (!j.is_object()) Fail(where, std::string("expected an object, found ") + Kind(j));
        for (auto& [k, v] : j.items()) {
            bool known = k == "comment";
            for (const char* a : allowed) known = known || k == a;
            if (!known) Fail(Join(where, k), "unknown entry");
        }
    }

    static std::string Join(const std::string& where, const std::string& key) {
        return where.empty() ? key : where + "." + key;
    }

    static const char* Kind(const json& j) {
        switch (j.type()) {
            case json::value_t::null:
                return "null";
            case json::value_t::boolean:
                return "a boolean";
            case json::value_t::string:
                return "a string";
            case json::value_t::array:
                return "a list";
            case json::value_t::object:
                return "an object";
            default:
                return "a number";
        }
    }

    float Number(const json& j, const std::string& where) const {
        if (!j.is_number()) Fail(where, std::string("expected a number, found ") + Kind(j));
        return j.get<float>();
    }
    int Whole(const json& j, const std::string& where) const {
        if (!j.is_number_integer()) Fail(where, std::string("expected a whole number, found ") + Kind(j));
        return j.get<int>();
    }
    bool Bool(const json& j, const std::string& where) const {
        if (!j.is_boolean()) Fail(where, std::string("expected a boolean, found ") + Kind(j));
        return j.get<bool>();
    }
    std::string String(const json& j, const std::string& where) const {
        if (!j.is_string()) Fail(where, std::string("expected a string, found ") + Kind(j));
        return j.get<std::string>();
    }
    const json& List(const json& j, const std::string& where) const {
        if (!j.is_array()) Fail(where, std::string("expected a list, found ") + Kind(j));
        return j;
    }

    template <class E>
    E Enum(const json& j, const std::string& where, std::initializer_list<std::pair<const char*, E>> names) const {
        std::string s = String(j, where);
        std::string all;
        for (auto& [n, e] : names) {
            if (s == n) return e;
            all += all.empty() ? n : std::string(", ") + n;
        }
        Fail(where, "\"" + s + "\" is not one of " + all);
    }

    Interpolation InterpolationOf(const json& j, const std::string& where) const {
        return Enum<Interpolation>(
            j, where,
            {{"Linear", Interpolation::Linear}, {"Step", Interpolation::Step}, {"Smooth", Interpolation::Smooth}});
    }

    std::vector<float> Numbers(const json& j, const std::string& where, size_t n) const {
        if (!j.is_array() || j.size() != n)
            Fail(where, "expected a list of " + std::to_string(n) + " numbers, found " +
                            (j.is_array() ? "a list of " + std::to_string(j.size()) : std::string(Kind(j))));
        std::vector<float> out;
        for (size_t i = 0; i < n; ++i) out.push_back(Number(j[i], where));
        return out;
    }

    /// Keys written [time, x, y, z].
    std::vector<Vector3Key> VectorKeys(const json& j, const std::string& where) const {
        std::vector<Vector3Key> keys;
        List(j, where);
        for (size_t i = 0; i < j.size(); ++i) {
            auto n = Numbers(j[i], where + "[" + std::to_string(i) + "]", 4);
            keys.push_back({n[0], {n[1], n[2], n[3]}});
        }
        return keys;
    }

    /// Keys written [time, x, y, z, w].
    std::vector<QuaternionKey> QuaternionKeys(const json& j, const std::string& where) const {
        std::vector<QuaternionKey> keys;
        List(j, where);
        for (size_t i = 0; i < j.size(); ++i) {
            std::string w = where + "[" + std::to_string(i) + "]";
            auto n = Numbers(j[i], w, 5);
            Quaternion q(n[4], n[1], n[2], n[3]);
            if (glm::length(q) < 1e-6f) Fail(w, "the quaternion has no length");
            keys.push_back({n[0], glm::normalize(q)});
        }
        return keys;
    }

    template <class Track>
    void Rotations(const json& j, const std::string& where, Track& track) const {
        if (j.contains("euler") && j.contains("quaternion"))
            Fail(where, "give rotation keys as \"euler\" or as \"quaternion\", not both");
        if (j.contains("euler")) track.euler = VectorKeys(j["euler"], Join(where, "euler"));
        if (j.contains("quaternion")) track.rotation = QuaternionKeys(j["quaternion"], Join(where, "quaternion"));
    }

    std::shared_ptr<AnimationClip> Clip(const std::string& text) const {
        json j = Parse(text);
        Object(j, "", {"name", "length", "wrapMode", "interpolation", "tracks", "rootMotion", "events"});
        auto clip = std::make_shared<AnimationClip>();
        clip->file = file_;
        clip->name = j.contains("name") ? String(j["name"], "name") : StemOf(file_, "clip");
        clip->assetName = StemOf(file_, "clip");
        if (j.contains("length")) clip->length = Number(j["length"], "length");
        if (clip->length < 0) Fail("length", "the length must be 0 or more");
        if (j.contains("wrapMode"))
            clip->wrapMode = Enum<WrapMode>(j["wrapMode"], "wrapMode",
                                            {{"Default", WrapMode::Default},
                                             {"Once", WrapMode::Once},
                                             {"Loop", WrapMode::Loop},
                                             {"PingPong", WrapMode::PingPong},
                                             {"ClampForever", WrapMode::ClampForever}});
        Interpolation interp =
            j.contains("interpolation") ? InterpolationOf(j["interpolation"], "interpolation") : Interpolation::Linear;
        if (j.contains("tracks")) {
            const json& list = List(j["tracks"], "tracks");
            for (size_t i = 0; i < list.size(); ++i) {
                const json& tj = list[i];
                std::string where = "tracks[" + std::to_string(i) + "]";
                Object(tj, where, {"path", "interpolation", "position", "euler", "quaternion", "scale"});
                NodeTrack tr;
                if (!tj.contains("path")) Fail(where, "the track has no \"path\"");
                tr.path = String(tj["path"], where + ".path");
                where += " \"" + tr.path + "\"";
                tr.interpolation = tj.contains("interpolation")
                                       ? InterpolationOf(tj["interpolation"], where + ".interpolation")
                                       : interp;
                if (tj.contains("position")) tr.position = VectorKeys(tj["position"], where + ".position");
                if (tj.contains("scale")) tr.scale = VectorKeys(tj["scale"], where + ".scale");
                Rotations(tj, where, tr);
                clip->tracks.push_back(std::move(tr));
            }
        }
        if (j.contains("rootMotion")) {
            const json& rj = j["rootMotion"];
            Object(rj, "rootMotion", {"interpolation", "position", "euler", "quaternion"});
            clip->rootMotion.interpolation = rj.contains("interpolation")
                                                 ? InterpolationOf(rj["interpolation"], "rootMotion.interpolation")
                                                 : interp;
            if (rj.contains("position")) clip->rootMotion.position = VectorKeys(rj["position"], "rootMotion.position");
            Rotations(rj, "rootMotion", clip->rootMotion);
        }
        if (j.contains("events")) {
            const json& list = List(j["events"], "events");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string where = "events[" + std::to_string(i) + "]";
                Object(list[i], where, {"time", "operation", "argument"});
                AnimationEvent e;
                if (!list[i].contains("operation")) Fail(where, "the event has no \"operation\"");
                e.operation = String(list[i]["operation"], where + ".operation");
                if (!list[i].contains("time")) Fail(where + " \"" + e.operation + "\"", "the event has no \"time\"");
                e.time = Number(list[i]["time"], where + ".time");
                try {
                    if (list[i].contains("argument")) e.argument = ToValue(list[i]["argument"]);
                } catch (const TooDeep&) {
                    Fail(where + ".argument", "nested deeper than " + std::to_string(Value::MaxDepth) + " levels");
                }
                clip->events.push_back(std::move(e));
            }
        }
        clip->Prepare();
        return clip;
    }

    Avatar::Chain ChainOf(const json& j, const std::string& where) const {
        if (!j.is_array() || j.size() != 3) Fail(where, "expected a list of 3 node paths (upper, middle, end)");
        return {String(j[0], where + "[0]"), String(j[1], where + "[1]"), String(j[2], where + "[2]")};
    }

    std::shared_ptr<Avatar> AvatarOf(const json& j, const std::string& where, const std::string& defaultName) const {
        Object(j, where, {"name", "body", "LeftFoot", "RightFoot", "LeftHand", "RightHand"});
        auto a = std::make_shared<Avatar>();
        a->file = file_;
        a->name = j.contains("name") ? String(j["name"], Join(where, "name")) : defaultName;
        if (j.contains("body")) a->body = String(j["body"], Join(where, "body"));
        for (AvatarIKGoal g :
             {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
            const char* key = Avatar::GoalName(g);
            if (j.contains(key)) a->chain(g) = ChainOf(j[key], Join(where, key));
        }
        return a;
    }

    std::shared_ptr<AnimationClip> ClipNamed(const json& j, const std::string& where) const {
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
        json j = Parse(text);
        Object(j, "", {"name", "avatar", "parameters", "layers"});
        auto c = std::make_shared<AnimatorController>();
        c->file = file_;
        c->name = j.contains("name") ? String(j["name"], "name") : StemOf(file_, "controller");
        if (j.contains("avatar")) {
            const json& aj = j["avatar"];
            if (aj.is_string()) {
                std::string name = aj.get<std::string>();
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
        if (j.contains("parameters")) {
            const json& list = List(j["parameters"], "parameters");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string where = "parameters[" + std::to_string(i) + "]";
                Object(list[i], where, {"name", "type", "default"});
                AnimatorControllerParameter p;
                if (!list[i].contains("name")) Fail(where, "the parameter has no \"name\"");
                p.name = String(list[i]["name"], where + ".name");
                where += " \"" + p.name + "\"";
                if (!list[i].contains("type")) Fail(where, "the parameter has no \"type\"");
                p.type = Enum<AnimatorControllerParameterType>(list[i]["type"], where + ".type",
                                                               {{"Float", AnimatorControllerParameterType::Float},
                                                                {"Int", AnimatorControllerParameterType::Int},
                                                                {"Bool", AnimatorControllerParameterType::Bool},
                                                                {"Trigger", AnimatorControllerParameterType::Trigger}});
                if (list[i].contains("default")) {
                    const json& d = list[i]["default"];
                    std::string dw = where + ".default";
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
        if (!j.contains("layers")) Fail("", "the controller has no \"layers\"");
        const json& layers = List(j["layers"], "layers");
        for (size_t l = 0; l < layers.size(); ++l)
            c->layers.push_back(Layer(layers[l], "layers[" + std::to_string(l) + "]"));
        c->Prepare();
        return c;
    }

    AnimatorControllerLayer Layer(const json& j, std::string where) const {
        Object(j, where, {"name", "weight", "ikPass", "mask", "defaultState", "states", "transitions"});
        AnimatorControllerLayer layer;
        layer.name = j.contains("name") ? String(j["name"], where + ".name") : "Layer";
        where += " \"" + layer.name + "\"";
        if (j.contains("weight")) layer.defaultWeight = Number(j["weight"], where + ".weight");
        if (j.contains("ikPass")) layer.ikPass = Bool(j["ikPass"], where + ".ikPass");
        if (j.contains("mask")) {
            const json& m = List(j["mask"], where + ".mask");
            for (size_t i = 0; i < m.size(); ++i)
                layer.mask.push_back(String(m[i], where + ".mask[" + std::to_string(i) + "]"));
        }
        if (j.contains("defaultState")) layer.defaultState = String(j["defaultState"], where + ".defaultState");
        if (!j.contains("states")) Fail(where, "the layer has no \"states\"");
        const json& states = List(j["states"], where + ".states");
        for (size_t s = 0; s < states.size(); ++s)
            layer.states.push_back(State(states[s], where + ": states[" + std::to_string(s) + "]"));
        if (j.contains("transitions")) {
            const json& list = List(j["transitions"], where + ".transitions");
            for (size_t t = 0; t < list.size(); ++t)
                layer.transitions.push_back(Transition(list[t], where + ": transitions[" + std::to_string(t) + "]"));
        }
        return layer;
    }

    AnimatorState State(const json& j, std::string where) const {
        Object(j, where, {"name", "tag", "speed", "speedParameter", "clip", "blendTree"});
        AnimatorState st;
        if (!j.contains("name")) Fail(where, "the state has no \"name\"");
        st.name = String(j["name"], where + ".name");
        where += " \"" + st.name + "\"";
        if (j.contains("tag")) st.tag = String(j["tag"], where + ".tag");
        if (j.contains("speed")) st.speed = Number(j["speed"], where + ".speed");
        if (j.contains("speedParameter")) st.speedParameter = String(j["speedParameter"], where + ".speedParameter");
        if (j.contains("clip") && j.contains("blendTree"))
            Fail(where, "a state plays a clip or a blend tree, not both");
        if (j.contains("clip")) st.clip = ClipNamed(j["clip"], where + ".clip");
        if (j.contains("blendTree")) {
            const json& bj = j["blendTree"];
            std::string bw = where + ".blendTree";
            Object(bj, bw, {"x", "y", "children"});
            if (!bj.contains("x")) Fail(bw, "the blend tree has no \"x\" parameter");
            st.blendTree.parameterX = String(bj["x"], bw + ".x");
            if (bj.contains("y")) st.blendTree.parameterY = String(bj["y"], bw + ".y");
            if (!bj.contains("children")) Fail(bw, "the blend tree has no \"children\"");
            const json& kids = List(bj["children"], bw + ".children");
            if (kids.empty()) Fail(bw + ".children", "the blend tree has no children");
            for (size_t i = 0; i < kids.size(); ++i) {
                std::string cw = bw + ".children[" + std::to_string(i) + "]";
                Object(kids[i], cw, {"clip", "position", "timeScale"});
                BlendTreeChild child;
                if (!kids[i].contains("clip")) Fail(cw, "the child has no \"clip\"");
                child.clip = ClipNamed(kids[i]["clip"], cw + ".clip");
                if (!kids[i].contains("position")) Fail(cw, "the child has no \"position\"");
                const json& pj = kids[i]["position"];
                if (st.blendTree.parameterY.empty()) {
                    child.position = {Number(pj, cw + ".position"), 0};
                } else {
                    auto n = Numbers(pj, cw + ".position", 2);
                    child.position = {n[0], n[1]};
                }
                if (kids[i].contains("timeScale")) child.timeScale = Number(kids[i]["timeScale"], cw + ".timeScale");
                st.blendTree.children.push_back(std::move(child));
            }
        }
        return st;
    }

    AnimatorTransition Transition(const json& j, const std::string& where) const {
        Object(j, where,
               {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
                "canTransitionToSelf"});
        AnimatorTransition tr;
        if (!j.contains("from")) Fail(where, "the transition has no \"from\"");
        if (!j.contains("to")) Fail(where, "the transition has no \"to\"");
        tr.from = String(j["from"], where + ".from");
        tr.to = String(j["to"], where + ".to");
        if (j.contains("exitTime")) {
            tr.exitTime = Number(j["exitTime"], where + ".exitTime");
            tr.hasExitTime = true;
        }
        if (j.contains("hasExitTime")) tr.hasExitTime = Bool(j["hasExitTime"], where + ".hasExitTime");
        if (j.contains("duration")) tr.duration = Number(j["duration"], where + ".duration");
        if (j.contains("fixedDuration")) tr.fixedDuration = Bool(j["fixedDuration"], where + ".fixedDuration");
        if (j.contains("offset")) tr.offset = Number(j["offset"], where + ".offset");
        if (j.contains("canTransitionToSelf"))
            tr.canTransitionToSelf = Bool(j["canTransitionToSelf"], where + ".canTransitionToSelf");
        if (j.contains("conditions")) {
            const json& list = List(j["conditions"], where + ".conditions");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string cw = where + ".conditions[" + std::to_string(i) + "]";
                Object(list[i], cw, {"parameter", "mode", "threshold"});
                AnimatorCondition c;
                if (!list[i].contains("parameter")) Fail(cw, "the condition has no \"parameter\"");
                c.parameter = String(list[i]["parameter"], cw + ".parameter");
                if (!list[i].contains("mode")) Fail(cw, "the condition has no \"mode\"");
                c.mode = Enum<AnimatorConditionMode>(list[i]["mode"], cw + ".mode",
                                                     {{"If", AnimatorConditionMode::If},
                                                      {"Trigger", AnimatorConditionMode::If},
                                                      {"IfNot", AnimatorConditionMode::IfNot},
                                                      {"Greater", AnimatorConditionMode::Greater},
                                                      {"Less", AnimatorConditionMode::Less},
                                                      {"Equals", AnimatorConditionMode::Equals},
                                                      {"NotEqual", AnimatorConditionMode::NotEqual}});
                if (list[i].contains("threshold")) c.threshold = Number(list[i]["threshold"], cw + ".threshold");
                tr.conditions.push_back(std::move(c));
            }
        }
        return tr;
    }

    std::shared_ptr<Avatar> AvatarFile(const std::string& text) const {
        json j = Parse(text);
        return AvatarOf(j, "", StemOf(file_, "avatar"));
    }

private:
    std::string file_;
};
}

namespace AnimFiles {
std::shared_ptr<AnimationClip> ParseClip(const std::string& text, const std::string& file) {
    return Reader(file).Clip(text);
}

std::shared_ptr<AnimatorController> ParseController(const std::string& text, const std::string& file) {
    return Reader(file).Controller(text);
}

std::shared_ptr<Avatar> ParseAvatar(const std::string& text, const std::string& file) {
    return Reader(file).AvatarFile(text);
}

std::string PathOf(const std::string& name, const std::string& kind) {
    if (!IsAssetName(name)) return {};
    return SceneFiles::AssetsRoot() + "/anim/" + name + "." + kind + ".json";
}

std::string ReadText(const std::string& path) {
    std::string text, why;
    if (!TextFile::Read(path, TextFile::kMaxDataBytes, text, why))
        throw AnimationLoadError(path + ": cannot be read: " + why);
    return text;
}
}
