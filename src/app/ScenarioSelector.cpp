/*
 * Turns selector text into an object and, where the selector leads to one, a component. Resolve
 * lets the head (a path, @Type, button: or ui:) pick a starting object, then walks the remaining /
 * and : steps, with StepEnd cutting out each one. One Target is updated in place throughout, and a
 * component step may jump through a reference field to another object. After a failure the Target
 * may be half filled, so it is of use only on true.
 */
#include <algorithm>

#include "app/ScenarioParts.h"
#include "platform/core/Object.h"

using namespace scenario;

namespace {
/// The end of a selector step: the next '/' or ':' outside parentheses, from `from` on.
size_t StepEnd(const std::string& s, size_t from) {
    // Parentheses shield an operation's argument: in button:Shop.Buy(a/b)/Icon the step ends at
    // the / before Icon, not at the one inside. An unclosed ( takes the rest of the text.
    int depth = 0;
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')') --depth;
        if (depth == 0 && (s[i] == '/' || s[i] == ':')) return i;
    }
    return s.size();
}

/// Moves `t` to what the reference field `spec` ("field" or "field[i]") of its component points to.
bool FollowField(ScenarioRunner::Target& t, const std::string& owner, const std::string& spec,
                 const std::string& selector, std::string& error) {
    std::string field;
    long entry = -1;
    if (!SplitIndex(spec, field, entry)) {
        error = "bad selector " + selector;
        return false;
    }
    const FieldInfo* f = t.component->Type()->FindField(field);
    if (!f) {
        error = owner + " has no field " + field;
        return false;
    }
    // write hands back the field's content as a Value, so this is the read.
    Value v = f->write(*t.component);
    // Entries count from 0, unlike #N: a list of 3 takes 0 to 2. A negative entry means no index
    // was given, and the field's own value is used.
    if (entry >= 0) {
        if (!v.IsList() || static_cast<size_t>(entry) >= v.AsList().size()) {
            error = owner + "." + field + " has no entry " + std::to_string(entry);
            return false;
        }
        v = v.AsList()[static_cast<size_t>(entry)];
    }
    // A reference is a string beginning with /. An empty one fails here, and the test for empty
    // must come before the look at the first character.
    if (!v.IsString() || v.AsString().empty() || v.AsString()[0] != '/') {
        error = owner + "." + field + " does not point to an object (it is " + v.ToString() + ")";
        return false;
    }
    auto [path, type] = detail::SplitReference(v.AsString());
    t.object = Engine::Get().FindByPath(path);
    // A null component is no failure: the reference may name an object alone, or a component the
    // object does not have. Only a missing object fails.
    t.component = t.object && !type.empty() ? t.object->GetComponent(type) : nullptr;
    if (!t.object) {
        error = owner + "." + field + " points to " + path + ", which is gone";
        return false;
    }
    return true;
}

/// `@Type`, `@Type#N`, `@Type#active`, each optionally followed by `.field` or `.field[i]`.
bool ResolveComponentSelector(const std::string& spec, const std::string& selector, ScenarioRunner::Target& out,
                              std::string& error) {
    std::string type = spec, follow;
    // The field comes off first, so that it does not end up in the number: Gun#2.target[1] gives
    // follow target[1], then #2 and type Gun.
    if (auto dot = type.find('.'); dot != std::string::npos) {
        follow = type.substr(dot + 1);
        type = type.substr(0, dot);
    }
    int nth = 1;
    bool activeOnly = false;
    if (auto hash = type.find('#'); hash != std::string::npos) {
        std::string which = type.substr(hash + 1);
        double n = 0;
        if (which == "active") {
            activeOnly = true;
        } else if (!ToIndex(which, n) || n < 1) {
            error = "bad selector " + selector + " (#N counts from 1, or #active)";
            return false;
        } else {
            nth = static_cast<int>(n);
        }
        type = type.substr(0, hash);
    }
    // Checked against the registry so that a misspelt type is told apart from one that merely has
    // no component in the scene.
    if (!TypeRegistry::Get().Find(type)) {
        error = "no component type " + type;
        return false;
    }
    Component* found = nullptr;
    int seen = 0;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (found || (activeOnly && !go->activeInHierarchy())) return;
        for (auto& c : go->components()) {
            const TypeInfo* t = c->Type();
            // The name must be equal, so a component of a derived type is not counted. For #2 the
            // first match raises seen to 1 and is passed over, and the second is taken. Without
            // #active, inactive objects count too.
            if (t && t->name == type && ++seen == nth) {
                found = c.get();
                return;
            }
        }
    });
    if (!found) {
        error = "no " + type + (activeOnly ? " on an active object" : (nth > 1 ? " #" + std::to_string(nth) : "")) +
                " in the scene";
        return false;
    }
    out.object = found->gameObject();
    out.component = found;
    return follow.empty() || FollowField(out, type, follow, selector, error);
}

/// `:Type` or `:Type.field[i]` after a selector: that component of the object reached so far.
bool ResolveOnObject(const std::string& spec, const std::string& selector, ScenarioRunner::Target& out,
                     std::string& error) {
    std::string type = spec, follow;
    if (auto dot = type.find('.'); dot != std::string::npos) {
        follow = type.substr(dot + 1);
        type = type.substr(0, dot);
    }
    if (!TypeRegistry::Get().Find(type)) {
        error = "no component type " + type;
        return false;
    }
    out.component = out.object->GetComponent(type);
    if (!out.component) {
        error = out.object->Path() + " has no " + type;
        return false;
    }
    return follow.empty() || FollowField(out, type, follow, selector, error);
}
}

bool ScenarioRunner::Resolve(const std::string& selector, Target& out, std::string& error) {
    out = {};
    if (!Engine::Exists()) {
        error = "no scene is loaded";
        return false;
    }
    const std::string& sel = selector;
    size_t pos = 0;
    if (sel.starts_with("/")) {
        // A plain path runs up to a ':Type' step, if any.
        pos = sel.find(':');
        if (pos == std::string::npos) pos = sel.size();
        std::string path = sel.substr(0, pos);
        // "/EnemyRobot#2": copies spawned under one name share their path; #N counts them in
        // scene order, and what follows it ("/EnemyRobot#2/Gun") are steps from that copy.
        int nth = 1;
        // In /EnemyRobot#2/Gun the # is at 11 and end at 13, so nth becomes 2, path becomes
        // /EnemyRobot, and pos 13 leaves /Gun to the step loop.
        if (auto hash = path.find('#'); hash != std::string::npos) {
            size_t end = std::min(path.find('/', hash), path.size());
            double n = 0;
            if (!ToIndex(path.substr(hash + 1, end - hash - 1), n) || n < 1) {
                error = "bad selector " + selector + " (#N counts from 1)";
                return false;
            }
            nth = static_cast<int>(n);
            pos = end;
            path = path.substr(0, hash);
        }
        out.object = nth == 1 ? Engine::Get().FindByPath(path) : nullptr;
        if (nth > 1) {
            int seen = 0;
            Engine::Get().ForEachObject([&](GameObject* go) {
                if (!out.object && go->Path() == path && ++seen == nth) out.object = go;
            });
        }
        if (!out.object) {
            error = nth > 1 ? "no object #" + std::to_string(nth) + " at " + path : "no object at " + path;
            return false;
        }
    } else if (sel.starts_with("@")) {
        pos = StepEnd(sel, 1);
        if (!ResolveComponentSelector(sel.substr(1, pos - 1), selector, out, error)) return false;
    } else if (sel.starts_with("button:") || sel.starts_with("ui:")) {
        bool buttonOnly = sel.starts_with("button:");
        // The lengths of the two prefixes; starting past them keeps their own colon from ending
        // the step.
        size_t begin = buttonOnly ? 7 : 3;
        pos = StepEnd(sel, begin);
        std::string spec = sel.substr(begin, pos - begin);
        std::string argument;
        bool hasArgument = false;
        // The argument comes off before the dot is sought, so a dot inside it cannot pass for the
        // one between Type and Operation. Buy() passes on an empty argument, while Buy passes
        // null.
        if (auto open = spec.find('('); open != std::string::npos && spec.back() == ')') {
            argument = spec.substr(open + 1, spec.size() - open - 2);
            hasArgument = true;
            spec = spec.substr(0, open);
        }
        auto dot = spec.find('.');
        if (dot == std::string::npos) {
            error = "bad selector " + selector + " (expected Type.Operation)";
            return false;
        }
        Component* element = nullptr;
        if (!FindBoundElement(spec.substr(0, dot), spec.substr(dot + 1), hasArgument ? &argument : nullptr, buttonOnly,
                              element, error))
            return false;
        out.object = element->gameObject();
        out.component = element;
    } else {
        error = "bad selector " + selector + " (a path /A/B, @Type, button:Type.Operation or ui:Type.Operation)";
        return false;
    }

    // Then any number of steps: /N or /Name to a child, :Type to a component of the object.
    while (pos < sel.size()) {
        // pos is at a / or : on every turn and end lies beyond it, so the loop ends. An empty
        // step, as after a trailing /, is refused.
        char kind = sel[pos];
        size_t end = StepEnd(sel, pos + 1);
        std::string step = sel.substr(pos + 1, end - pos - 1);
        pos = end;
        if (step.empty()) {
            error = "bad selector " + selector;
            return false;
        }
        if (kind == ':') {
            if (!ResolveOnObject(step, selector, out, error)) return false;
            continue;
        }
        Transform* t = out.object->transform();
        Transform* next = nullptr;
        double n = 0;
        // A step that reads as a number is a child's position, so a child named 3 is not looked up
        // by its name.
        if (ToIndex(step, n)) {
            next = t->GetChild(static_cast<int>(n));
        } else {
            next = t->Find(step);
        }
        if (!next) {
            error = out.object->Path() + " has no child " + step;
            return false;
        }
        out.object = next->gameObject();
        // The component belonged to the object just left; keeping it would pair it with the wrong
        // object.
        out.component = nullptr;
    }
    return true;
}
