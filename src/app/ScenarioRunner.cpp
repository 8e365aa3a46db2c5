#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/TextFile.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerOptions.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UiLayoutCheck.h"
#include "session/StoredKeys.h"

namespace fs = std::filesystem;

namespace {
/// The longest any one command may advance the game: an hour of scenario time.
constexpr double kMaxScenarioSeconds = 3600;
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

/// Splits off the first word (or "quoted string") of `s`.
std::string NextWord(std::string& s) {
    s = Trim(s);
    if (s.empty()) return "";
    std::string word;
    if (s[0] == '"') {
        size_t end = s.find('"', 1);
        if (end == std::string::npos) end = s.size();
        word = s.substr(0, end + 1);
        s = end + 1 < s.size() ? s.substr(end + 1) : "";
        return word;
    }
    size_t sp = s.find_first_of(" \t");
    word = s.substr(0, sp);
    s = sp == std::string::npos ? "" : s.substr(sp + 1);
    return word;
}

std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

/// A scenario value: "quoted" is a string, anything else is read as a value.
Value ParseArgument(const std::string& text) {
    std::string t = Trim(text);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return Value(t.substr(1, t.size() - 2));
    Value v;
    if (!Value::Parse(t, v)) return Value(t);
    return v;
}

const FieldInfo* FindField(ScenarioRunner::Target& t, const std::string& field) {
    if (t.component) {
        const TypeInfo* info = t.component->Type();
        return info ? info->FindField(field) : nullptr;
    }
    for (auto& c : t.object->components()) {
        const TypeInfo* info = c->Type();
        if (!info) continue;
        if (const FieldInfo* f = info->FindField(field)) {
            t.component = c.get();
            return f;
        }
    }
    return nullptr;
}

const OperationInfo* FindOperation(ScenarioRunner::Target& t, const std::string& op) {
    if (t.component) {
        const TypeInfo* info = t.component->Type();
        return info ? info->FindOperation(op) : nullptr;
    }
    for (auto& c : t.object->components()) {
        const TypeInfo* info = c->Type();
        if (!info) continue;
        if (const OperationInfo* o = info->FindOperation(op)) {
            t.component = c.get();
            return o;
        }
    }
    return nullptr;
}

/// Splits "field[3]" into name and index.
bool SplitIndex(const std::string& field, std::string& name, long& index) {
    index = -1;
    auto open = field.find('[');
    if (open == std::string::npos) {
        name = field;
        return true;
    }
    if (field.back() != ']') return false;
    name = field.substr(0, open);
    double n = 0;
    if (!ToNumber(field.substr(open + 1, field.size() - open - 2), n) || n < 0) return false;
    index = static_cast<long>(n);
    return true;
}

bool Truthy(const Value& v) { return v.IsBool() ? v.AsBool() : (v.IsNumber() ? v.AsNumber() != 0 : false); }

/// The end of a selector step: the next '/' or ':' outside parentheses, from `from` on.
size_t StepEnd(const std::string& s, size_t from) {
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
    Value v = f->write(*t.component);
    if (entry >= 0) {
        if (!v.IsList() || static_cast<size_t>(entry) >= v.AsList().size()) {
            error = owner + "." + field + " has no entry " + std::to_string(entry);
            return false;
        }
        v = v.AsList()[static_cast<size_t>(entry)];
    }
    if (!v.IsString() || v.AsString().empty() || v.AsString()[0] != '/') {
        error = owner + "." + field + " does not point to an object (it is " + v.ToString() + ")";
        return false;
    }
    auto [path, type] = detail::SplitReference(v.AsString());
    t.object = Engine::Get().FindByPath(path);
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
        } else if (!ToNumber(which, n) || n < 1) {
            error = "bad selector " + selector + " (#N counts from 1, or #active)";
            return false;
        } else {
            nth = static_cast<int>(n);
        }
        type = type.substr(0, hash);
    }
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

/// The arguments of one command line: the whole text after the command (TEXT arguments) and
/// what is left of it as words are read off.
struct ScenarioRunner::Args {
    std::string command;
    std::string text;
    std::string rest;
    std::string& error;

    std::string Word() { return NextWord(rest); }
    std::string Rest() const { return Trim(rest); }
    bool Number(const std::string& word, double& out) {
        if (!ToNumber(word, out)) {
            error = "'" + word + "' is not a number";
            return false;
        }
        return true;
    }
    /// A length of scenario time. Longer than any scenario needs (or not a number) is a typo
    /// that would hang the run or pass it at once, so it is refused.
    bool Seconds(const std::string& word, double& out) {
        if (!Number(word, out)) return false;
        if (!(out >= 0 && out <= kMaxScenarioSeconds)) {
            error = "'" + word + "' is not a number of seconds from 0 to " + Value(kMaxScenarioSeconds).ToString();
            return false;
        }
        return true;
    }
    bool NeedScene() {
        if (!Engine::Exists()) {
            error = "the game is not running";
            return false;
        }
        return true;
    }
    /// Reads the next word as a selector and resolves it.
    bool Select(Target& target) {
        if (!NeedScene()) return false;
        return Resolve(Word(), target, error);
    }
};

ScenarioRunner::ScenarioRunner(App& app) : app_(app) {
    listener_ = Debug::AddListener([this](const std::string& line) { log_.push_back(line); });
}

ScenarioRunner::~ScenarioRunner() { Debug::RemoveListener(listener_); }

bool ScenarioRunner::ReadFile(const std::string& file, std::string& text, std::string& error) {
    std::string why;
    if (!TextFile::Read(file, TextFile::kMaxSmallBytes, text, why)) {
        error = "the scenario " + file + " cannot be read: " + why;
        return false;
    }
    return true;
}

void ScenarioRunner::ApplyHeader(const std::string& text, Options& options) {
    std::string first = Trim(text.substr(0, text.find('\n')));
    if (first.starts_with("# scene ")) {
        std::string name = Trim(first.substr(8));
        if (options.scene.empty()) options.scene = name;
    } else if (first == "# window") {
        if (!options.headless && !options.offscreen) options.window = true;
    }
}

const ScenarioRunner::Command* ScenarioRunner::FindCommand(const std::string& name) {
    for (const Command& c : Commands())
        if (c.name == name) return &c;
    return nullptr;
}

bool ScenarioRunner::Load(const std::string& file, std::vector<Line>& out, std::string& error) {
    std::vector<std::string> stack;
    out.clear();
    return LoadInto(file, stack, "", out, error);
}

bool ScenarioRunner::LoadInto(const std::string& file, std::vector<std::string>& stack, const std::string& from,
                              std::vector<Line>& out, std::string& error) {
    std::string text;
    if (!ReadFile(file, text, error)) {
        if (!from.empty()) error = from + ": " + error;
        return false;
    }
    std::error_code ec;
    std::string key = fs::weakly_canonical(file, ec).string();
    if (ec) key = file;
    stack.push_back(key);
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string rest = line;
        std::string name = NextWord(rest);
        const std::string where = file + ":" + std::to_string(number);
        const Command* command = FindCommand(name);
        // A misspelt command fails the run before anything is played, not halfway through it.
        if (!command) {
            error = where + ": " + line + "\n  failed: unknown command '" + name + "'";
            return false;
        }
        if (command->name == "include") {
            std::string target = Unquote(Trim(rest));
            if (target.empty()) {
                error = where + ": " + line + "\n  failed: usage: include FILE";
                return false;
            }
            fs::path path = fs::path(file).parent_path() / target;
            std::string canonical = fs::weakly_canonical(path, ec).string();
            if (ec) canonical = path.string();
            if (std::find(stack.begin(), stack.end(), canonical) != stack.end()) {
                std::string cycle;
                for (auto& s : stack) cycle += fs::path(s).filename().string() + " -> ";
                error = where + ": " + line + "\n  failed: include cycle " + cycle +
                        fs::path(canonical).filename().string();
                return false;
            }
            if (!LoadInto(path.string(), stack, where, out, error)) return false;
            continue;
        }
        out.push_back({file, number, line, command, from});
    }
    stack.pop_back();
    return true;
}

bool ScenarioRunner::RunLine(const std::string& text, std::string& error) {
    std::string rest = Trim(text);
    std::string name = NextWord(rest);
    const Command* command = FindCommand(name);
    if (!command || command->name == "include") {
        error = "unknown command '" + name + "'";
        return false;
    }
    Args args{command->name, Trim(rest), Trim(rest), error};
    return command->action(*this, args);
}

int ScenarioRunner::Run(const std::string& file) {
    std::vector<Line> lines;
    std::string error;
    if (!Load(file, lines, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const Line& line : lines) {
        std::string rest = line.text;
        NextWord(rest);
        Args args{line.command->name, Trim(rest), Trim(rest), error};
        const std::string where = line.file + ":" + std::to_string(line.number) + ": " + line.text +
                                  (line.includedFrom.empty() ? "" : " (included from " + line.includedFrom + ")");
        if (!line.command->action(*this, args)) {
            std::fprintf(stderr, "%s\n  failed: %s\n", where.c_str(), error.c_str());
            return 1;
        }
        if (!app_.fatalError().empty()) {
            std::fprintf(stderr, "%s\n  the game stopped: %s\n", where.c_str(), app_.fatalError().c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "%s: passed (%zu commands)\n", file.c_str(), lines.size());
    return 0;
}

bool ScenarioRunner::AdvanceFrames(long long n, std::string& error) {
    for (long long i = 0; i < n; ++i) {
        app_.Frame();
        if (!app_.fatalError().empty()) {
            error = app_.fatalError();
            return false;
        }
    }
    return true;
}

bool ScenarioRunner::Advance(double seconds, std::string& error) {
    const double start = Time::unscaledTime();
    while (Time::unscaledTime() + 1e-9 < start + seconds) {
        if (!AdvanceFrames(1, error)) return false;
    }
    return true;
}

bool ScenarioRunner::AdvanceUntil(const std::function<bool()>& done, double limit, std::string& error) {
    const double start = Time::unscaledTime();
    while (!done()) {
        if (Time::unscaledTime() - start > limit + 1e-9) {
            error = "not reached after " + Value(limit).ToString() + " s";
            return false;
        }
        if (!AdvanceFrames(1, error)) return false;
    }
    return true;
}

bool ScenarioRunner::LogSeen(const std::function<bool(const std::string&)>& match, bool consume) {
    for (size_t i = logCursor_; i < log_.size(); ++i) {
        if (match(log_[i])) {
            if (consume) logCursor_ = i + 1;
            return true;
        }
    }
    return false;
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
        out.object = Engine::Get().FindByPath(path);
        if (!out.object) {
            error = "no object at " + path;
            return false;
        }
    } else if (sel.starts_with("@")) {
        pos = StepEnd(sel, 1);
        if (!ResolveComponentSelector(sel.substr(1, pos - 1), selector, out, error)) return false;
    } else if (sel.starts_with("button:") || sel.starts_with("ui:")) {
        bool buttonOnly = sel.starts_with("button:");
        size_t begin = buttonOnly ? 7 : 3;
        pos = StepEnd(sel, begin);
        std::string spec = sel.substr(begin, pos - begin);
        std::string argument;
        bool hasArgument = false;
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
        if (ToNumber(step, n)) {
            next = t->GetChild(static_cast<int>(n));
        } else {
            next = t->Find(step);
        }
        if (!next) {
            error = out.object->Path() + " has no child " + step;
            return false;
        }
        out.object = next->gameObject();
        out.component = nullptr;
    }
    return true;
}

bool ScenarioRunner::Matches(const Value& actual, const std::string& expectedText,
                             const std::vector<std::string>* enumNames, std::string& found) {
    std::string expected = Trim(expectedText);
    double tolerance = 1e-4;
    if (auto tilde = expected.rfind(" ~"); tilde != std::string::npos) {
        double t = 0;
        if (ToNumber(Trim(expected.substr(tilde + 2)), t)) {
            tolerance = t;
            expected = Trim(expected.substr(0, tilde));
        }
    }
    found = actual.ToString();
    if (enumNames && actual.IsNumber()) {
        int idx = static_cast<int>(actual.AsNumber());
        if (idx >= 0 && static_cast<size_t>(idx) < enumNames->size()) {
            found = (*enumNames)[static_cast<size_t>(idx)] + " (" + found + ")";
            if (Unquote(expected) == (*enumNames)[static_cast<size_t>(idx)]) return true;
        }
    }
    char cmp = 0;
    if (!expected.empty() && (expected[0] == '>' || expected[0] == '<')) {
        cmp = expected[0];
        expected = Trim(expected.substr(1));
    }
    double want = 0;
    bool wantNumber = ToNumber(expected, want);
    if (actual.IsNumber() && wantNumber) {
        double a = actual.AsNumber();
        if (cmp == '>') return a > want;
        if (cmp == '<') return a < want;
        return std::fabs(a - want) <= tolerance;
    }
    if (actual.IsBool()) return (expected == "true" && actual.AsBool()) || (expected == "false" && !actual.AsBool());
    if (actual.IsNull()) return expected == "null" || expected == "none";
    if (actual.IsString()) return actual.AsString() == Unquote(expected);
    if (actual.IsList()) {
        Value want;
        if (!Value::Parse(expected, want) || !want.IsList() || want.AsList().size() != actual.AsList().size())
            return false;
        for (size_t i = 0; i < want.AsList().size(); ++i) {
            std::string f;
            if (!Matches(actual.AsList()[i], want.AsList()[i].ToString() + " ~" + std::to_string(tolerance), nullptr,
                         f))
                return false;
        }
        return true;
    }
    return false;
}

namespace {
/// Reads a selector argument of `call` into the reference value the operation's argument takes.
bool SelectorArgument(const std::string& text, Value& out, std::string& error) {
    ScenarioRunner::Target t;
    if (!ScenarioRunner::Resolve(text, t, error)) return false;
    // Operations read references as paths: the path must lead back to this very object.
    std::string path = t.object->Path();
    if (Engine::Get().FindByPath(path) != t.object) {
        error = text + " is " + path + ", which names more than one object";
        return false;
    }
    out = Value(t.component ? detail::ObjectPath(t.component) : path);
    return true;
}

/// `expect-active` / `expect-inactive`.
/// The session field the command names next, or null with the error set.
const StaticFieldInfo* SessionField(ScenarioRunner::Args& a, std::string& field) {
    field = a.Word();
    const StaticFieldInfo* f = TypeRegistry::Get().FindStatic("GameConstants", field);
    if (!f) a.error = "GameConstants has no field " + field;
    return f;
}

bool ExpectActive(ScenarioRunner::Args& a, bool wanted) {
    ScenarioRunner::Target target;
    if (!a.Select(target)) return false;
    bool active = target.object->activeInHierarchy();
    if (active != wanted) {
        a.error = target.object->Path() + (active ? " is active" : " is inactive") +
                  (!active && target.object->activeSelf() ? " (a parent is inactive)" : "");
        return false;
    }
    return true;
}

/// Checks the boolean field `field` of the target: `expect-interactable`, `expect-playing`...
bool ExpectFlag(ScenarioRunner::Args& a, const char* field, bool wanted, const char* none, const char* on,
                const char* off) {
    ScenarioRunner::Target target;
    if (!a.Select(target)) return false;
    const FieldInfo* f = FindField(target, field);
    if (!f) {
        a.error = target.object->Path() + none;
        return false;
    }
    bool value = Truthy(f->write(*target.component));
    if (value != wanted) {
        a.error = target.object->Path() + (value ? on : off);
        return false;
    }
    return true;
}

/// `set` and `expect-field`; every behaviour has its enabled flag, registered or not.
bool FieldCommand(ScenarioRunner::Args& a, bool write) {
    ScenarioRunner::Target target;
    if (!a.Select(target)) return false;
    std::string fieldSpec = a.Word(), name;
    long index = -1;
    if (!SplitIndex(fieldSpec, name, index)) {
        a.error = "bad field " + fieldSpec;
        return false;
    }
    const FieldInfo* f = FindField(target, name);
    if (!f && name == "enabled") {
        auto* b = dynamic_cast<Behaviour*>(target.component);
        if (!b) {
            for (auto& c : target.object->components())
                if ((b = dynamic_cast<Behaviour*>(c.get()))) break;
        }
        if (!b) {
            a.error = target.object->Path() + " has no behaviour";
            return false;
        }
        Value v = ParseArgument(a.rest);
        if (write) {
            if (!v.IsBool()) {
                a.error = "enabled takes true or false";
                return false;
            }
            b->SetEnabled(v.AsBool());
            return true;
        }
        std::string found;
        if (!ScenarioRunner::Matches(Value(b->enabled()), a.rest, nullptr, found)) {
            a.error = target.object->Path() + " enabled is " + found;
            return false;
        }
        return true;
    }
    if (!f) {
        a.error = target.object->Path() + " has no field " + name;
        return false;
    }
    if (write) {
        detail::ImmediateContext ctx;
        try {
            if (index >= 0) {
                if (!f->readEntry) {
                    a.error = name + " is not a list";
                    return false;
                }
                f->readEntry(*target.component, static_cast<size_t>(index), ParseArgument(a.rest), ctx);
            } else {
                f->read(*target.component, ParseArgument(a.rest), ctx);
            }
        } catch (const FieldError& e) {
            a.error = name + ": " + e.what();
            return false;
        }
        return true;
    }
    Value v = f->write(*target.component);
    if (index >= 0) {
        if (!v.IsList() || static_cast<size_t>(index) >= v.AsList().size()) {
            a.error = name + " has no entry " + std::to_string(index);
            return false;
        }
        v = v.AsList()[static_cast<size_t>(index)];
    }
    std::string found;
    if (!ScenarioRunner::Matches(v, a.rest, f->enumNames, found)) {
        a.error = target.object->Path() + " " + fieldSpec + " is " + found;
        return false;
    }
    return true;
}

/// `expect-log` and its three siblings.
bool ExpectLine(ScenarioRunner::Args& a, bool regex, bool negative,
                const std::function<bool(const std::function<bool(const std::string&)>&, bool)>& seenInLog,
                const std::vector<std::string>& log) {
    std::function<bool(const std::string&)> match;
    std::regex re;
    if (regex) {
        try {
            re = std::regex(a.text, std::regex::ECMAScript);
        } catch (const std::regex_error& e) {
            a.error = "bad regular expression: " + std::string(e.what());
            return false;
        }
        match = [&](const std::string& l) { return std::regex_match(l, re); };
    } else {
        match = [&](const std::string& l) { return l == a.text; };
    }
    bool seen = seenInLog(match, !negative);
    if (seen == negative) {
        std::string recent;
        for (size_t i = log.size() > 5 ? log.size() - 5 : 0; i < log.size(); ++i) recent += "\n    " + log[i];
        a.error = negative ? "the line was written" : "no such line since the last match; the last lines:" + recent;
        return false;
    }
    return true;
}
}

const std::vector<ScenarioRunner::Command>& ScenarioRunner::Commands() {
    using R = ScenarioRunner;
    auto ui = [](R& r, Args& a) {
        Target target;
        if (!a.Select(target)) return false;
        return r.UiCommand(a.command, target, a.Rest(), a.error);
    };
    auto expectLog = [](bool regex, bool negative) {
        return [regex, negative](R& r, Args& a) {
            return ExpectLine(
                a, regex, negative,
                [&r](const std::function<bool(const std::string&)>& m, bool consume) { return r.LogSeen(m, consume); },
                r.log_);
        };
    };
    static const std::vector<Command> commands = {
        {"include", "FILE",
         // Expanded when the scenario is read, so its lines run in its place.
         [](R&, Args&) { return true; }},
        {"prefs", "set KEY int|float|string VALUE",
         [](R&, Args& a) {
             std::string verb = a.Word(), key = Unquote(a.Word()), kind = a.Word();
             std::string value = Unquote(a.Rest());
             if (verb != "set" || key.empty()) {
                 a.error = "usage: prefs set KEY int|float|string VALUE";
                 return false;
             }
             double n = 0;
             if (kind == "string") {
                 PlayerPrefs::SetString(key, value);
             } else if (kind == "int" || kind == "float") {
                 if (!a.Number(value, n)) return false;
                 if (kind == "int")
                     PlayerPrefs::SetInt(key, static_cast<int>(n));
                 else
                     PlayerPrefs::SetFloat(key, static_cast<float>(n));
             } else {
                 a.error = "the kind must be int, float or string, not '" + kind + "'";
                 return false;
             }
             // A player's option written here counts as if it had been stored before the start.
             if (key.starts_with(PlayerOptions::kPrefix)) PlayerOptions::Reload();
             return true;
         }},
        {"session", "FIELD VALUE",
         [](R&, Args& a) {
             std::string field;
             const StaticFieldInfo* f = SessionField(a, field);
             if (!f) return false;
             try {
                 f->read(ParseArgument(a.rest));
             } catch (const FieldError& e) {
                 a.error = "GameConstants." + field + ": " + e.what();
                 return false;
             }
             return true;
         }},
        {"boot", "", [](R& r, Args& a) { return r.app_.Boot(a.error); }},
        {"wait", "S",
         [](R& r, Args& a) {
             double n = 0;
             return a.Seconds(a.Word(), n) && r.Advance(n, a.error);
         }},
        {"frames", "N",
         [](R& r, Args& a) {
             double n = 0;
             std::string word = a.Word();
             if (!a.Number(word, n)) return false;
             if (!(n >= 0 && n <= kMaxScenarioSeconds * 60 && std::floor(n) == n)) {
                 a.error = "'" + word + "' is not a whole number of frames from 0 to " +
                           Value(kMaxScenarioSeconds * 60).ToString();
                 return false;
             }
             return r.AdvanceFrames(static_cast<long long>(n), a.error);
         }},
        {"wait-game", "S",
         [](R& r, Args& a) {
             double n = 0;
             if (!a.Seconds(a.Word(), n)) return false;
             const double target = Time::time() + n;
             // Game time may crawl (the pause runs it 100,000 times slower): real time is bounded too.
             return r.AdvanceUntil([&] { return Time::time() + 1e-9 >= target; }, kMaxScenarioSeconds, a.error);
         }},
        {"until-log", "TEXT [S]",
         [](R& r, Args& a) {
             std::string text = a.text;
             double limit = 60;
             if (!text.empty() && text[0] == '"') {
                 std::string rest = text;
                 text = Unquote(NextWord(rest));
                 if (!Trim(rest).empty() && !a.Seconds(Trim(rest), limit)) return false;
             }
             bool ok = r.AdvanceUntil([&] { return r.LogSeen([&](const std::string& l) { return l == text; }, true); },
                                      limit, a.error);
             if (!ok) a.error = "the line \"" + text + "\" was not written: " + a.error;
             return ok;
         }},
        {"until-active", "SEL [S]",
         [](R& r, Args& a) {
             if (!a.NeedScene()) return false;
             std::string selector = a.Word();
             double limit = 60;
             if (!a.Rest().empty() && !a.Seconds(a.Rest(), limit)) return false;
             std::string last;
             bool ok = r.AdvanceUntil(
                 [&] {
                     Target t;
                     if (!Resolve(selector, t, last)) return false;
                     return t.object->activeInHierarchy();
                 },
                 limit, a.error);
             if (!ok) a.error = selector + " did not become active: " + (last.empty() ? a.error : last);
             return ok;
         }},
        {"click", "SEL", ui},
        {"down", "SEL", ui},
        {"up", "SEL", ui},
        {"type", "SEL TEXT", ui},
        {"choose", "SEL N", ui},
        {"slide", "SEL V", ui},
        {"toggle", "SEL", ui},
        {"axis", "NAME VALUE", [](R& r, Args& a) { return r.InputCommand(a.command, a.rest, a.error); }},
        {"key", "NAME down|up|tap", [](R& r, Args& a) { return r.InputCommand(a.command, a.rest, a.error); }},
        {"call", "SEL OPERATION [ARG]",
         [](R&, Args& a) {
             Target target;
             if (!a.Select(target)) return false;
             std::string op = a.Word();
             const OperationInfo* info = FindOperation(target, op);
             if (!info) {
                 a.error = target.object->Path() + " has no operation " + op;
                 return false;
             }
             std::string text = a.Rest();
             bool hasArg = !text.empty();
             if (info->takesArgument && !hasArg) {
                 a.error = op + " needs an argument";
                 return false;
             }
             Value arg;
             if (text.starts_with("@") || text.starts_with("/")) {
                 if (!SelectorArgument(text, arg, a.error)) return false;
             } else {
                 arg = ParseArgument(text);
             }
             try {
                 info->call(*target.component, hasArg ? &arg : nullptr);
             } catch (const FieldError& e) {
                 a.error = op + ": " + e.what();
                 return false;
             }
             return true;
         }},
        {"set", "SEL FIELD VALUE", [](R&, Args& a) { return FieldCommand(a, true); }},
        {"teleport", "SEL X Y Z | SEL SEL2",
         [](R&, Args& a) {
             Target target;
             if (!a.Select(target)) return false;
             Transform* t = target.object->transform();
             std::string first = a.Word();
             double x, y, z;
             if (!first.empty() &&
                 (first[0] == '@' || first[0] == '/' || first.starts_with("button:") || first.starts_with("ui:"))) {
                 // The physics step places a body where its transform went, so triggers see it arrive.
                 Target to;
                 if (!Resolve(first, to, a.error)) return false;
                 t->SetPosition(to.object->transform()->position());
                 t->SetRotation(to.object->transform()->rotation());
                 return true;
             }
             if (!a.Number(first, x) || !a.Number(a.Word(), y) || !a.Number(a.Word(), z)) return false;
             t->SetPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
             return true;
         }},
        {"expect-log", "TEXT", expectLog(false, false)},
        {"expect-no-log", "TEXT", expectLog(false, true)},
        {"expect-log-match", "RE", expectLog(true, false)},
        {"expect-no-log-match", "RE", expectLog(true, true)},
        {"expect-active", "SEL", [](R&, Args& a) { return ExpectActive(a, true); }},
        {"expect-inactive", "SEL", [](R&, Args& a) { return ExpectActive(a, false); }},
        {"expect-pref", "KEY VALUE",
         [](R&, Args& a) {
             std::string key = Unquote(a.Word());
             Value actual;
             if (const StoredKeys::Key* k = StoredKeys::Find(key)) {
                 actual = StoredKeys::Read(*k);
             } else if (PlayerPrefs::HasKey(key)) {
                 // A key outside the game's table (options, bindings) reads as the kind it was stored as.
                 constexpr int kNoInt = std::numeric_limits<int>::min();
                 constexpr float kNoFloat = -std::numeric_limits<float>::max();
                 if (int i = PlayerPrefs::GetInt(key, kNoInt); i != kNoInt) {
                     actual = Value(i);
                 } else if (float f = PlayerPrefs::GetFloat(key, kNoFloat); f != kNoFloat) {
                     actual = Value(f);
                 } else {
                     actual = Value(PlayerPrefs::GetString(key, ""));
                 }
             } else {
                 a.error = "the key \"" + key + "\" is not one the game stores, and it is absent";
                 return false;
             }
             std::string found;
             if (!Matches(actual, a.rest, nullptr, found)) {
                 a.error = "\"" + key + "\" is " + found;
                 return false;
             }
             return true;
         }},
        {"expect-session", "FIELD VALUE",
         [](R&, Args& a) {
             std::string field;
             const StaticFieldInfo* f = SessionField(a, field);
             if (!f) return false;
             std::string found;
             if (!Matches(f->write(), a.rest, f->enumNames, found)) {
                 a.error = "GameConstants." + field + " is " + found;
                 return false;
             }
             return true;
         }},
        {"expect-field", "SEL FIELD VALUE", [](R&, Args& a) { return FieldCommand(a, false); }},
        {"expect-no-pref", "KEY",
         [](R&, Args& a) {
             std::string key = Unquote(a.Word());
             if (PlayerPrefs::HasKey(key)) {
                 a.error = "the key \"" + key + "\" has been written";
                 return false;
             }
             return true;
         }},
        {"expect-timescale", "VALUE",
         [](R&, Args& a) {
             std::string found;
             if (!Matches(Value(static_cast<double>(Time::timeScale())), a.rest, nullptr, found)) {
                 a.error = "the time scale is " + found;
                 return false;
             }
             return true;
         }},
        {"expect-layout", "",
         [](R&, Args& a) {
             if (!a.NeedScene()) return false;
             std::vector<std::string> faults = UiLayoutCheck::Faults();
             if (faults.empty()) return true;
             a.error = "the screen's layout is faulty:";
             for (const std::string& f : faults) a.error += "\n    " + f;
             return false;
         }},
        {"expect-text", "SEL TEXT",
         [](R&, Args& a) {
             Target target;
             if (!a.Select(target)) return false;
             const FieldInfo* f = FindField(target, "text");
             if (!f) {
                 a.error = target.object->Path() + " has no text";
                 return false;
             }
             Value v = f->write(*target.component);
             if (!v.IsString() || v.AsString() != a.rest) {
                 a.error = "the text is " + v.ToString();
                 return false;
             }
             return true;
         }},
        {"expect-playing", "SEL",
         [](R&, Args& a) {
             return ExpectFlag(a, "isPlaying", true, " has no audio source", " is playing", " is silent");
         }},
        {"expect-silent", "SEL",
         [](R&, Args& a) {
             return ExpectFlag(a, "isPlaying", false, " has no audio source", " is playing", " is silent");
         }},
        {"expect-interactable", "SEL",
         [](R&, Args& a) {
             return ExpectFlag(a, "interactable", true, " has nothing interactable", " is interactable",
                               " is not interactable");
         }},
        {"expect-not-interactable", "SEL",
         [](R&, Args& a) {
             return ExpectFlag(a, "interactable", false, " has nothing interactable", " is interactable",
                               " is not interactable");
         }},
        {"screenshot", "FILE", [](R& r, Args& a) { return r.app_.Screenshot(Unquote(a.Rest()), a.error); }},
    };
    return commands;
}
