/*
 * Picks blend weights for the clips of a blend tree, checks a controller and turns its names into
 * indices, and keeps a process-wide library of controllers. A request for a controller looks first
 * among the registered ones by name, then among the already parsed files by path, and only then
 * reads from disk. Controllers are handed out as shared pointers, so two requests that hit the
 * same entry get the same object. Name lookups return -1 for no match, and Prepare turns such a
 * miss into an AnimationLoadError that names the file and the entry.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/anim/AnimFiles.h"

namespace {
// `registered` is keyed by controller name and `files` by path, so a registered controller and a
// file of the same name can exist side by side.
struct Library {
    std::map<std::string, std::shared_ptr<AnimatorController>> registered;
    std::map<std::string, std::shared_ptr<AnimatorController>> files;
};
// The function-local static is built on first use, so it is ready even when called during another
// file's static initialisation.
Library& Controllers() {
    static Library lib;
    return lib;
}

// The article is part of the text because the messages insert it straight after "is".
const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "a float";
        case AnimatorControllerParameterType::Int:
            return "an int";
        case AnimatorControllerParameterType::Bool:
            return "a bool";
        case AnimatorControllerParameterType::Trigger:
            return "a trigger";
    }
    return "?";
}
}

// Each child starts at 1 and is cut down by every other child according to how far p has moved
// from it towards that other one; the smallest result counts, and the sum is scaled to 1. With
// children at 0, 1 and 3 on one axis, p = 2 gives raw weights 0, 0.5 and 0.5, and p = 5 gives the
// last child everything, so p needs no clamping beforehand.
void BlendTree::Weights(Vector2 p, std::vector<float>& out) const {
    const size_t n = children.size();
    out.assign(n, 0.0f);
    if (n == 0) return;
    if (n == 1) {
        out[0] = 1;
        return;
    }
    const bool twoD = !parameterY.empty();
    // With one parameter the y of p and of the children must not affect the distances, so it is
    // zeroed on both sides.
    if (!twoD) p.y = 0;
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 pi = children[i].position;
        if (!twoD) pi.y = 0;
        float h = 1;
        for (size_t j = 0; j < n && h > 0; ++j) {
            if (j == i) continue;
            Vector2 pj = children[j].position;
            if (!twoD) pj.y = 0;
            Vector2 d = pj - pi;
            float len2 = glm::dot(d, d);
            // Children at the same spot have no direction between them and would divide by zero;
            // skipping the pair leaves them equal weights.
            if (len2 < 1e-12f) continue;
            // The quotient is 0 at this child and 1 at the other, so this child's influence fades
            // linearly to nothing on reaching its neighbour.
            h = std::min(h, 1.0f - glm::dot(p - pi, d) / len2);
        }
        out[i] = std::max(h, 0.0f);
        sum += out[i];
    }
    if (sum <= 0) {
        // Only reachable with coincident children: fall back to the nearest one.
        size_t best = 0;
        float bestD = INFINITY;
        for (size_t i = 0; i < n; ++i) {
            Vector2 d = children[i].position - p;
            if (glm::dot(d, d) < bestD) bestD = glm::dot(d, d), best = i;
        }
        out[best] = 1;
        return;
    }
    for (float& w : out) w /= sum;
}

int AnimatorControllerLayer::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Stores positions in the parameter and state lists, so it has to run again after either list is
// reordered or names change. It throws at the first problem, with indices resolved up to then
// already written.
void AnimatorController::Prepare() {
    auto fail = [&](const std::string& where, const std::string& what) {
        throw AnimationLoadError(file + ": " + where + ": " + what);
    };
    for (size_t i = 0; i < parameters.size(); ++i) {
        std::string where = "parameters[" + std::to_string(i) + "] \"" + parameters[i].name + "\"";
        if (parameters[i].name.empty()) fail("parameters[" + std::to_string(i) + "]", "the parameter has no name");
        for (size_t j = 0; j < i; ++j)
            if (parameters[j].name == parameters[i].name) fail(where, "declared twice");
    }
    if (layers.empty()) fail("layers", "a controller needs at least one layer");
    // `fail` always throws, so the index is known to be valid once the first check has passed.
    auto floatParameter = [&](const std::string& where, const std::string& p) {
        int idx = FindParameter(p);
        if (idx < 0) fail(where, "unknown parameter \"" + p + "\"");
        if (parameters[idx].type != AnimatorControllerParameterType::Float)
            fail(where, "parameter \"" + p + "\" is " + TypeName(parameters[idx].type) + ", a float is needed");
        return idx;
    };
    for (size_t l = 0; l < layers.size(); ++l) {
        AnimatorControllerLayer& layer = layers[l];
        std::string lw = "layers[" + std::to_string(l) + "] \"" + layer.name + "\"";
        if (layer.states.empty()) fail(lw, "the layer has no states");
        for (size_t s = 0; s < layer.states.size(); ++s) {
            AnimatorState& st = layer.states[s];
            std::string sw = lw + ": states[" + std::to_string(s) + "] \"" + st.name + "\"";
            if (st.name.empty()) fail(sw, "the state has no name");
            if (st.name == "Any") fail(sw, "\"Any\" stands for any state and cannot name one");
            // FindState returns the first match, so a different index means an earlier state
            // already has this name.
            if (layer.FindState(st.name) != static_cast<int>(s)) fail(sw, "a state of that name exists already");
            if (!st.speedParameter.empty())
                st.speedParameterIndex = floatParameter(sw + ": speedParameter", st.speedParameter);
            if (st.isBlendTree()) {
                BlendTree& bt = st.blendTree;
                bt.xIndex = floatParameter(sw + ": blendTree.x", bt.parameterX);
                // An empty second parameter marks a one-dimensional tree, recorded as index -1.
                bt.yIndex = bt.parameterY.empty() ? -1 : floatParameter(sw + ": blendTree.y", bt.parameterY);
                for (size_t c = 0; c < bt.children.size(); ++c)
                    if (!bt.children[c].clip)
                        fail(sw + ": blendTree.children[" + std::to_string(c) + "]", "the child has no clip");
            }
        }
        if (layer.defaultState.empty()) {
            layer.defaultStateIndex = 0;
        } else {
            layer.defaultStateIndex = layer.FindState(layer.defaultState);
            if (layer.defaultStateIndex < 0)
                fail(lw + ": defaultState", "unknown state \"" + layer.defaultState + "\"");
        }
        for (size_t t = 0; t < layer.transitions.size(); ++t) {
            AnimatorTransition& tr = layer.transitions[t];
            std::string tw = lw + ": transitions[" + std::to_string(t) + "] (" + tr.from + " -> " + tr.to + ")";
            // A fromIndex of -1 means "from any state", which is why a misspelt name, also -1, has
            // to be rejected on the next line.
            tr.fromIndex = tr.from == "Any" ? -1 : layer.FindState(tr.from);
            if (tr.from != "Any" && tr.fromIndex < 0) fail(tw, "unknown state \"" + tr.from + "\"");
            tr.toIndex = layer.FindState(tr.to);
            if (tr.toIndex < 0) fail(tw, "unknown state \"" + tr.to + "\"");
            if (!tr.hasExitTime && tr.conditions.empty()) fail(tw, "a transition needs an exit time or a condition");
            if (tr.duration < 0) fail(tw, "the duration must be 0 or more");
            for (size_t c = 0; c < tr.conditions.size(); ++c) {
                AnimatorCondition& cond = tr.conditions[c];
                std::string cw = tw + ": conditions[" + std::to_string(c) + "]";
                cond.parameterIndex = FindParameter(cond.parameter);
                if (cond.parameterIndex < 0) fail(cw, "unknown parameter \"" + cond.parameter + "\"");
                auto type = parameters[cond.parameterIndex].type;
                bool boolish =
                    type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
                bool ok = true;
                // Triggers can only be tested with If. Greater and Less take floats and ints,
                // while Equals and NotEqual take ints only.
                switch (cond.mode) {
                    case AnimatorConditionMode::If:
                        ok = boolish;
                        break;
                    case AnimatorConditionMode::IfNot:
                        ok = type == AnimatorControllerParameterType::Bool;
                        break;
                    case AnimatorConditionMode::Greater:
                    case AnimatorConditionMode::Less:
                        ok = !boolish;
                        break;
                    case AnimatorConditionMode::Equals:
                    case AnimatorConditionMode::NotEqual:
                        ok = type == AnimatorControllerParameterType::Int;
                        break;
                }
                if (!ok)
                    fail(cw, "that mode does not fit parameter \"" + cond.parameter + "\", which is " + TypeName(type));
            }
        }
    }
}

// Lists each clip once, in order of first use. Duplicates are found by pointer, so two separately
// loaded clips with equal content both appear; null clips are left out.
std::vector<std::shared_ptr<AnimationClip>> AnimatorController::Clips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    auto add = [&](const std::shared_ptr<AnimationClip>& c) {
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    for (auto& layer : layers)
        for (auto& st : layer.states) {
            add(st.clip);
            for (auto& child : st.blendTree.children) add(child.clip);
        }
    return out;
}

// Returns null for an empty name or a missing file, but lets parse errors through as exceptions.
// Neither outcome is cached, so a later call tries again.
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& controllerName) {
    Library& lib = Controllers();
    // Checked before the disk, so a registered controller takes precedence over a file of the same
    // name.
    if (auto it = lib.registered.find(controllerName); it != lib.registered.end()) return it->second;
    std::string path = AnimFiles::PathOf(controllerName, "controller");
    if (auto it = lib.files.find(path); it != lib.files.end()) return it->second;
    // With an error code, a failing file query counts as "not a file" instead of throwing.
    std::error_code ec;
    if (controllerName.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto c = AnimFiles::ParseController(AnimFiles::ReadText(path), path);
    c->name = controllerName;
    lib.files[path] = c;
    return c;
}

// Replaces an earlier entry of the same name and ignores null. The key is the name at this moment;
// renaming the controller later does not move it.
void AnimatorController::Register(std::shared_ptr<AnimatorController> controller) {
    if (controller) Controllers().registered[controller->name] = std::move(controller);
}

// Also forgets registered controllers, which must be registered again to be found. Those still
// held elsewhere stay alive through their shared pointers.
void AnimatorController::ClearCache() {
    Controllers().registered.clear();
    Controllers().files.clear();
}

std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::Load(const std::string& name) {
    try {
        return AnimatorController::Load(name);
    } catch (const AnimationLoadError& e) {
        // Rethrows with the same message as the error type for fields; a null result for a missing
        // controller passes through unchanged.
        throw FieldError(e.what());
    }
}
