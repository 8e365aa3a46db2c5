/*
 * Turns the text of a scenario command into words, numbers, values and registered fields or
 * operations, and carries out setting and checking a field with them. NextWord eats its input from
 * the front, so words must be asked for in the order they stand on the line. FindField and
 * FindOperation may fill in the target's component, which the caller then works on. Failure comes
 * back as false or null, with the reason in the error string where a function is given one.
 */
#include <cmath>
#include <cstdlib>
#include <memory>

#include <re2/re2.h>

#include "app/ScenarioParts.h"
#include "platform/core/Object.h"

namespace scenario {
std::string Trim(const std::string& s) {
    // Line feeds are not in the set, so they stay; text of nothing but blanks gives an empty
    // string.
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
    // The quotes stay on the word, so that a caller can still tell "12" from 12: from `"a b" c`
    // the closing quote is found at 4, the word is `"a b"` and ` c` is left. Without a closing
    // quote the word runs to the end.
    if (s[0] == '"') {
        size_t end = s.find('"', 1);
        if (end == std::string::npos) end = s.size();
        word = s.substr(0, end + 1);
        s = end + 1 < s.size() ? s.substr(end + 1) : "";
        return word;
    }
    size_t sp = s.find_first_of(" \t");
    word = s.substr(0, sp);
    // Only one separator is dropped here; further blanks go when the next call trims.
    s = sp == std::string::npos ? "" : s.substr(sp + 1);
    return word;
}

std::string Unquote(const std::string& s) {
    // Takes off one pair of quotes and knows no escapes; a lone quote character is shorter than
    // two and stays as it is.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // The result is written even when the text is then refused ("3x" leaves 3 in it), so callers
    // must look at the return value first.
    out = std::strtod(s.c_str(), &end);
    // Not a number and the infinities are no value a scenario means.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

/// A whole number from 0 to kMaxIndex (list entries, child numbers, counts).
bool ToIndex(const std::string& s, double& out) {
    // The value counts, not the spelling: "2.0" and "1e3" pass, "2.5" and "-1" do not.
    return ToNumber(s, out) && out >= 0 && out <= kMaxIndex && std::floor(out) == out;
}

/// A scenario value: "quoted" is a string, anything else is read as a value.
Value ParseArgument(const std::string& text) {
    std::string t = Trim(text);
    // Quotes force a string, so "12" stays text while a bare 12 goes to the parser. Bare text the
    // parser refuses becomes a string too.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return Value(t.substr(1, t.size() - 2));
    Value v;
    if (!Value::Parse(t, v)) return Value(t);
    return v;
}

const FieldInfo* FindField(ScenarioRunner::Target& t, const std::string& field) {
    // A component already chosen is the only one searched; there is no falling back to its
    // neighbours.
    if (t.component) {
        const TypeInfo* info = t.component->Type();
        return info ? info->FindField(field) : nullptr;
    }
    for (auto& c : t.object->components()) {
        const TypeInfo* info = c->Type();
        if (!info) continue;
        if (const FieldInfo* f = info->FindField(field)) {
            // Callers dereference the target's component after a hit, so it must be set together
            // with the returned field.
            t.component = c.get();
            return f;
        }
    }
    return nullptr;
}

const OperationInfo* FindOperation(ScenarioRunner::Target& t, const std::string& op) {
    // Works as FindField does, and the component set on a hit is the one the operation must be
    // called on.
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
    // Stays -1 for a plain name, which callers read as the whole field.
    index = -1;
    auto open = field.find('[');
    if (open == std::string::npos) {
        name = field;
        return true;
    }
    if (field.back() != ']') return false;
    name = field.substr(0, open);
    double n = 0;
    // For "field[3]" the bracket is at 5 and the size is 8, so one character from 6 is taken: "3".
    // Empty brackets give empty text, which ToIndex refuses.
    if (!ToIndex(field.substr(open + 1, field.size() - open - 2), n)) return false;
    index = static_cast<long>(n);
    return true;
}

// Strings, lists and null count as false.
bool Truthy(const Value& v) { return v.IsBool() ? v.AsBool() : (v.IsNumber() ? v.AsNumber() != 0 : false); }

bool LinePattern(const std::string& text, std::unique_ptr<re2::RE2>& out, std::string& error) {
    // Bytes, not UTF-8, so that any line of the log can be matched.
    re2::RE2::Options options(re2::RE2::Latin1);
    // A bad pattern is reported through the error string instead of the library's own log.
    options.set_log_errors(false);
    out = std::make_unique<re2::RE2>(text, options);
    if (out->ok()) return true;
    error = "bad regular expression: " + out->error();
    return false;
}

// The pattern must cover the whole line: "saved" does not match "game saved", ".*saved" does.
bool MatchesLine(const re2::RE2& pattern, const std::string& line) { return re2::RE2::FullMatch(line, pattern); }

/// The session field the command names next, or null with the error set.
const StaticFieldInfo* SessionField(ScenarioRunner::Args& a, std::string& field) {
    field = a.Word();
    const StaticFieldInfo* f = TypeRegistry::Get().FindStatic("GameConstants", field);
    if (!f) a.error = "GameConstants has no field " + field;
    return f;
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
    // Reached only when no registered field of that name was found, so a registered "enabled"
    // takes precedence.
    if (!f && name == "enabled") {
        // The component may still be null here; the cast then gives null and the object's first
        // Behaviour is looked for instead.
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
            // Only a bare true or false parses to a boolean; quoted "true" is a string and is
            // refused.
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
                // Only list fields have readEntry, so its absence refuses an index such as
                // "speed[0]".
                if (!f->readEntry) {
                    a.error = name + " is not a list";
                    return false;
                }
                f->readEntry(*target.component, static_cast<size_t>(index), ParseArgument(a.rest), ctx);
            } else {
                // Seen from the field, "read" takes a value in and "write" gives one out, so
                // setting goes through read and checking through write.
                f->read(*target.component, ParseArgument(a.rest), ctx);
            }
        } catch (const FieldError& e) {
            // A value the field refuses becomes a failed command with a message, not an exception
            // leaving the runner.
            a.error = name + ": " + e.what();
            return false;
        }
        return true;
    }
    Value v = f->write(*target.component);
    if (index >= 0) {
        // Valid entries run from 0 to size - 1, so index 3 of a list of three is refused before it
        // is used.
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
}
