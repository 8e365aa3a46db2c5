#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/TextFile.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "session/StoredKeys.h"

namespace {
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

const std::vector<std::string>& KnownCommands() {
    static const std::vector<std::string> commands = {"prefs",
                                                      "session",
                                                      "boot",
                                                      "wait",
                                                      "frames",
                                                      "wait-game",
                                                      "until-log",
                                                      "until-active",
                                                      "click",
                                                      "down",
                                                      "up",
                                                      "type",
                                                      "choose",
                                                      "slide",
                                                      "toggle",
                                                      "axis",
                                                      "key",
                                                      "call",
                                                      "set",
                                                      "teleport",
                                                      "expect-log",
                                                      "expect-no-log",
                                                      "expect-log-match",
                                                      "expect-no-log-match",
                                                      "expect-active",
                                                      "expect-inactive",
                                                      "expect-pref",
                                                      "expect-session",
                                                      "expect-field",
                                                      "expect-no-pref",
                                                      "expect-timescale",
                                                      "expect-text",
                                                      "expect-playing",
                                                      "expect-silent",
                                                      "expect-interactable",
                                                      "expect-not-interactable",
                                                      "screenshot"};
    return commands;
}

bool Truthy(const Value& v) { return v.IsBool() ? v.AsBool() : (v.IsNumber() ? v.AsNumber() != 0 : false); }
}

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

int ScenarioRunner::Run(const std::string& file) {
    std::string text, error;
    if (!ReadFile(file, text, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A misspelt command fails the run before anything is played, not halfway through it.
    {
        std::istringstream check(text);
        std::string raw;
        int n = 0;
        const auto& known = KnownCommands();
        while (std::getline(check, raw)) {
            ++n;
            std::string line = Trim(raw);
            if (line.empty() || line[0] == '#') continue;
            std::string rest = line;
            std::string command = NextWord(rest);
            if (std::find(known.begin(), known.end(), command) == known.end()) {
                std::fprintf(stderr, "%s:%d: %s\n  failed: unknown command '%s'\n", file.c_str(), n, line.c_str(),
                             command.c_str());
                return 1;
            }
        }
    }
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    int commands = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string rest = line;
        std::string command = NextWord(rest);
        ++commands;
        if (!Execute(command, Trim(rest), error)) {
            std::fprintf(stderr, "%s:%d: %s\n  failed: %s\n", file.c_str(), number, line.c_str(), error.c_str());
            return 1;
        }
        if (!app_.fatalError().empty()) {
            std::fprintf(stderr, "%s:%d: %s\n  the game stopped: %s\n", file.c_str(), number, line.c_str(),
                         app_.fatalError().c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "%s: passed (%d commands)\n", file.c_str(), commands);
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
    Engine& engine = Engine::Get();
    std::string sel = selector;
    std::vector<std::string> tail;
    std::string base;
    if (sel.starts_with("/")) {
        // A plain path: the whole of it is the object path.
        GameObject* go = engine.FindByPath(sel);
        if (!go) {
            error = "no object at " + sel;
            return false;
        }
        out.object = go;
        return true;
    }
    // Component and binding selectors may be followed by /N or /Name steps.
    size_t slash = std::string::npos;
    int depth = 0;
    for (size_t i = 0; i < sel.size(); ++i) {
        if (sel[i] == '(') ++depth;
        if (sel[i] == ')') --depth;
        if (sel[i] == '/' && depth == 0) {
            slash = i;
            break;
        }
    }
    base = sel.substr(0, slash);
    if (slash != std::string::npos) {
        std::stringstream ss(sel.substr(slash + 1));
        std::string part;
        while (std::getline(ss, part, '/')) tail.push_back(part);
    }

    if (base.starts_with("@")) {
        std::string spec = base.substr(1);
        std::string field;
        long entry = -1;
        if (auto dot = spec.find('.'); dot != std::string::npos) {
            if (!SplitIndex(spec.substr(dot + 1), field, entry)) {
                error = "bad selector " + selector;
                return false;
            }
            spec = spec.substr(0, dot);
        }
        int nth = 1;
        if (auto hash = spec.find('#'); hash != std::string::npos) {
            double n = 0;
            if (!ToNumber(spec.substr(hash + 1), n) || n < 1) {
                error = "bad selector " + selector;
                return false;
            }
            nth = static_cast<int>(n);
            spec = spec.substr(0, hash);
        }
        if (!TypeRegistry::Get().Find(spec)) {
            error = "no component type " + spec;
            return false;
        }
        Component* found = nullptr;
        int seen = 0;
        engine.ForEachObject([&](GameObject* go) {
            if (found) return;
            for (auto& c : go->components()) {
                const TypeInfo* t = c->Type();
                if (t && t->name == spec && ++seen == nth) {
                    found = c.get();
                    return;
                }
            }
        });
        if (!found) {
            error = "no " + spec + (nth > 1 ? " #" + std::to_string(nth) : "") + " in the scene";
            return false;
        }
        out.object = found->gameObject();
        out.component = found;
        if (!field.empty()) {
            const FieldInfo* f = found->Type()->FindField(field);
            if (!f) {
                error = spec + " has no field " + field;
                return false;
            }
            Value v = f->write(*found);
            if (entry >= 0) {
                if (!v.IsList() || static_cast<size_t>(entry) >= v.AsList().size()) {
                    error = spec + "." + field + " has no entry " + std::to_string(entry);
                    return false;
                }
                v = v.AsList()[static_cast<size_t>(entry)];
            }
            if (!v.IsString() || v.AsString().empty() || v.AsString()[0] != '/') {
                error = spec + "." + field + " does not point to an object (it is " + v.ToString() + ")";
                return false;
            }
            std::string path = v.AsString();
            std::string type;
            if (auto colon = path.rfind(':'); colon != std::string::npos) {
                type = path.substr(colon + 1);
                path = path.substr(0, colon);
            }
            out.object = engine.FindByPath(path);
            out.component = out.object && !type.empty() ? out.object->GetComponent(type) : nullptr;
            if (!out.object) {
                error = spec + "." + field + " points to " + path + ", which is gone";
                return false;
            }
        }
    } else if (base.starts_with("button:") || base.starts_with("ui:")) {
        bool buttonOnly = base.starts_with("button:");
        std::string spec = base.substr(buttonOnly ? 7 : 3);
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

    for (const std::string& step : tail) {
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

bool ScenarioRunner::Execute(const std::string& command, const std::string& restIn, std::string& error) {
    std::string rest = restIn;
    auto needScene = [&]() {
        if (!Engine::Exists()) {
            error = "the game is not running";
            return false;
        }
        return true;
    };
    auto number = [&](const std::string& word, double& out) {
        if (!ToNumber(word, out)) {
            error = "'" + word + "' is not a number";
            return false;
        }
        return true;
    };

    if (command == "boot") {
        return app_.Boot(error);
    }
    if (command == "wait" || command == "frames" || command == "wait-game") {
        double n = 0;
        if (!number(NextWord(rest), n)) return false;
        if (command == "wait") return Advance(n, error);
        if (command == "frames") return AdvanceFrames(static_cast<long long>(n), error);
        const double target = Time::time() + n;
        return AdvanceUntil([&] { return Time::time() + 1e-9 >= target; }, 1e9, error);
    }
    if (command == "prefs") {
        std::string verb = NextWord(rest), key = Unquote(NextWord(rest)), kind = NextWord(rest);
        std::string value = Unquote(Trim(rest));
        if (verb != "set" || key.empty()) {
            error = "usage: prefs set KEY int|float|string VALUE";
            return false;
        }
        double n = 0;
        if (kind == "string") {
            PlayerPrefs::SetString(key, value);
        } else if (kind == "int" || kind == "float") {
            if (!number(value, n)) return false;
            if (kind == "int")
                PlayerPrefs::SetInt(key, static_cast<int>(n));
            else
                PlayerPrefs::SetFloat(key, static_cast<float>(n));
        } else {
            error = "the kind must be int, float or string, not '" + kind + "'";
            return false;
        }
        return true;
    }
    if (command == "session" || command == "expect-session") {
        std::string field = NextWord(rest);
        const StaticFieldInfo* f = TypeRegistry::Get().FindStatic("GameConstants", field);
        if (!f) {
            error = "GameConstants has no field " + field;
            return false;
        }
        if (command == "session") {
            try {
                f->read(ParseArgument(rest));
            } catch (const FieldError& e) {
                error = "GameConstants." + field + ": " + e.what();
                return false;
            }
            return true;
        }
        std::string found;
        if (!Matches(f->write(), rest, f->enumNames, found)) {
            error = "GameConstants." + field + " is " + found;
            return false;
        }
        return true;
    }
    if (command == "expect-pref" || command == "expect-no-pref") {
        std::string key = Unquote(NextWord(rest));
        if (command == "expect-no-pref") {
            if (PlayerPrefs::HasKey(key)) {
                error = "the key \"" + key + "\" has been written";
                return false;
            }
            return true;
        }
        Value actual;
        if (const StoredKeys::Key* k = StoredKeys::Find(key)) {
            actual = StoredKeys::Read(*k);
        } else if (PlayerPrefs::HasKey(key)) {
            actual = Value(PlayerPrefs::GetString(key, ""));
        } else {
            error = "the key \"" + key + "\" is not one the game stores, and it is absent";
            return false;
        }
        std::string found;
        if (!Matches(actual, rest, nullptr, found)) {
            error = "\"" + key + "\" is " + found;
            return false;
        }
        return true;
    }
    if (command == "expect-log" || command == "expect-no-log" || command == "expect-log-match" ||
        command == "expect-no-log-match") {
        std::string text = restIn;
        bool regex = command.ends_with("-match");
        bool negative = command.find("-no-") != std::string::npos;
        std::function<bool(const std::string&)> match;
        std::regex re;
        if (regex) {
            try {
                re = std::regex(text, std::regex::ECMAScript);
            } catch (const std::regex_error& e) {
                error = "bad regular expression: " + std::string(e.what());
                return false;
            }
            match = [&](const std::string& l) { return std::regex_match(l, re); };
        } else {
            match = [&](const std::string& l) { return l == text; };
        }
        bool seen = LogSeen(match, !negative);
        if (seen == negative) {
            std::string recent;
            for (size_t i = log_.size() > 5 ? log_.size() - 5 : 0; i < log_.size(); ++i) recent += "\n    " + log_[i];
            error = negative ? "the line was written" : "no such line since the last match; the last lines:" + recent;
            return false;
        }
        return true;
    }
    if (command == "until-log") {
        std::string text = restIn;
        double limit = 60;
        if (!text.empty() && text[0] == '"') {
            std::string r = text;
            text = Unquote(NextWord(r));
            if (!Trim(r).empty() && !number(Trim(r), limit)) return false;
        }
        bool ok =
            AdvanceUntil([&] { return LogSeen([&](const std::string& l) { return l == text; }, true); }, limit, error);
        if (!ok) error = "the line \"" + text + "\" was not written: " + error;
        return ok;
    }
    if (command == "expect-timescale") {
        std::string found;
        if (!Matches(Value(static_cast<double>(Time::timeScale())), rest, nullptr, found)) {
            error = "the time scale is " + found;
            return false;
        }
        return true;
    }
    if (command == "axis" || command == "key") return InputCommand(command, rest, error);
    if (command == "screenshot") {
        return app_.Screenshot(Unquote(Trim(rest)), error);
    }

    // Everything below names a target.
    if (!needScene()) return false;
    std::string selector = NextWord(rest);
    Target target;
    if (command == "until-active") {
        double limit = 60;
        if (!Trim(rest).empty() && !number(Trim(rest), limit)) return false;
        std::string last;
        bool ok = AdvanceUntil(
            [&] {
                Target t;
                if (!Resolve(selector, t, last)) return false;
                return t.object->activeInHierarchy();
            },
            limit, error);
        if (!ok) error = selector + " did not become active: " + (last.empty() ? error : last);
        return ok;
    }
    if (!Resolve(selector, target, error)) return false;

    if (command == "expect-active" || command == "expect-inactive") {
        bool active = target.object->activeInHierarchy();
        if (active != (command == "expect-active")) {
            error = target.object->Path() + (active ? " is active" : " is inactive") +
                    (!active && target.object->activeSelf() ? " (a parent is inactive)" : "");
            return false;
        }
        return true;
    }
    if (command == "teleport") {
        double x, y, z;
        if (!number(NextWord(rest), x) || !number(NextWord(rest), y) || !number(NextWord(rest), z)) return false;
        target.object->transform()->SetPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        return true;
    }
    if (command == "call") {
        std::string op = NextWord(rest);
        const OperationInfo* info = FindOperation(target, op);
        if (!info) {
            error = target.object->Path() + " has no operation " + op;
            return false;
        }
        Value arg = ParseArgument(rest);
        bool hasArg = !Trim(rest).empty();
        if (info->takesArgument && !hasArg) {
            error = op + " needs an argument";
            return false;
        }
        try {
            info->call(*target.component, hasArg ? &arg : nullptr);
        } catch (const FieldError& e) {
            error = op + ": " + e.what();
            return false;
        }
        return true;
    }
    if (command == "set" || command == "expect-field") {
        std::string fieldSpec = NextWord(rest), name;
        long index = -1;
        if (!SplitIndex(fieldSpec, name, index)) {
            error = "bad field " + fieldSpec;
            return false;
        }
        const FieldInfo* f = FindField(target, name);
        if (!f && name == "enabled") {
            // Every behaviour has its enabled flag, registered or not.
            auto* b = dynamic_cast<Behaviour*>(target.component);
            if (!b) {
                for (auto& c : target.object->components())
                    if ((b = dynamic_cast<Behaviour*>(c.get()))) break;
            }
            if (!b) {
                error = target.object->Path() + " has no behaviour";
                return false;
            }
            Value v = ParseArgument(rest);
            if (command == "set") {
                if (!v.IsBool()) {
                    error = "enabled takes true or false";
                    return false;
                }
                b->SetEnabled(v.AsBool());
                return true;
            }
            std::string found;
            if (!Matches(Value(b->enabled()), rest, nullptr, found)) {
                error = target.object->Path() + " enabled is " + found;
                return false;
            }
            return true;
        }
        if (!f) {
            error = target.object->Path() + " has no field " + name;
            return false;
        }
        if (command == "set") {
            detail::ImmediateContext ctx;
            try {
                if (index >= 0) {
                    if (!f->readEntry) {
                        error = name + " is not a list";
                        return false;
                    }
                    f->readEntry(*target.component, static_cast<size_t>(index), ParseArgument(rest), ctx);
                } else {
                    f->read(*target.component, ParseArgument(rest), ctx);
                }
            } catch (const FieldError& e) {
                error = name + ": " + e.what();
                return false;
            }
            return true;
        }
        Value v = f->write(*target.component);
        if (index >= 0) {
            if (!v.IsList() || static_cast<size_t>(index) >= v.AsList().size()) {
                error = name + " has no entry " + std::to_string(index);
                return false;
            }
            v = v.AsList()[static_cast<size_t>(index)];
        }
        std::string found;
        if (!Matches(v, rest, f->enumNames, found)) {
            error = target.object->Path() + " " + fieldSpec + " is " + found;
            return false;
        }
        return true;
    }
    if (command == "expect-text") {
        const FieldInfo* f = FindField(target, "text");
        if (!f) {
            error = target.object->Path() + " has no text";
            return false;
        }
        Value v = f->write(*target.component);
        std::string want = rest;
        if (!v.IsString() || v.AsString() != want) {
            error = "the text is " + v.ToString();
            return false;
        }
        return true;
    }
    if (command == "expect-interactable" || command == "expect-not-interactable") {
        const FieldInfo* f = FindField(target, "interactable");
        if (!f) {
            error = target.object->Path() + " has nothing interactable";
            return false;
        }
        bool on = Truthy(f->write(*target.component));
        if (on != (command == "expect-interactable")) {
            error = target.object->Path() + (on ? " is interactable" : " is not interactable");
            return false;
        }
        return true;
    }
    if (command == "expect-playing" || command == "expect-silent") {
        const FieldInfo* f = FindField(target, "isPlaying");
        if (!f) {
            error = target.object->Path() + " has no audio source";
            return false;
        }
        bool playing = Truthy(f->write(*target.component));
        if (playing != (command == "expect-playing")) {
            error = target.object->Path() + (playing ? " is playing" : " is silent");
            return false;
        }
        return true;
    }
    if (command == "click" || command == "down" || command == "up" || command == "type" || command == "choose" ||
        command == "slide" || command == "toggle") {
        return UiCommand(command, target, Trim(rest), error);
    }
    error = "unknown command '" + command + "'";
    return false;
}
