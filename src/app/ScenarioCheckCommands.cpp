/*
 * Compares the state of the running game with what a scenario line expects and says what was found
 * when they differ. CheckCommands returns a table that pairs command names with handlers; a
 * handler reads its words from the arguments, fetches the actual value and returns false with the
 * error set on a mismatch. Values with a tolerance, a comparison sign or enum names go through
 * Matches, while log lines go through ExpectLine and boolean fields through ExpectFlag. Words must
 * be read before the rest of the line is compared, since each read shortens it.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <re2/re2.h>

#include "app/ScenarioParts.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UiLayoutCheck.h"
#include "session/StoredKeys.h"

using namespace scenario;

// Reads the expected text in layers: first a trailing tolerance, then an enum name, then a leading
// > or <, and last a comparison by the kind of the actual value. The expected text is never
// converted to another kind to make it fit, so a number checked against a word that is no enum
// name fails.
bool ScenarioRunner::Matches(const Value& actual, const std::string& expectedText,
                             const std::vector<std::string>* enumNames, std::string& found) {
    std::string expected = Trim(expectedText);
    double tolerance = 1e-4;
    if (auto tilde = expected.rfind(" ~"); tilde != std::string::npos) {
        double t = 0;
        // "1.5 ~0.1" splits into 1.5 and a tolerance of 0.1. When no number follows the tilde, as
        // in "a ~b", the text is kept whole, so strings may hold a tilde.
        if (ToNumber(Trim(expected.substr(tilde + 2)), t)) {
            tolerance = t;
            expected = Trim(expected.substr(0, tilde));
        }
    }
    // Set before the first return, so a caller can put it in its message whatever the outcome.
    found = actual.ToString();
    if (enumNames && actual.IsNumber()) {
        int idx = static_cast<int>(actual.AsNumber());
        if (idx >= 0 && static_cast<size_t>(idx) < enumNames->size()) {
            // An enum is shown as its name with the number behind it, and may be expected either
            // way: a name is matched here, a number falls through to the numeric test below. A
            // number outside the names is treated as a plain number.
            found = (*enumNames)[static_cast<size_t>(idx)] + " (" + found + ")";
            if (Unquote(expected) == (*enumNames)[static_cast<size_t>(idx)]) return true;
        }
    }
    char cmp = 0;
    // A quoted text begins with its quote, so a > or < inside the quotes is not taken for a
    // comparison.
    if (!expected.empty() && (expected[0] == '>' || expected[0] == '<')) {
        cmp = expected[0];
        expected = Trim(expected.substr(1));
    }
    double want = 0;
    bool wantNumber = ToNumber(expected, want);
    if (actual.IsNumber() && wantNumber) {
        double a = actual.AsNumber();
        // Comparisons are strict and take no account of the tolerance: 5 is not > 5.
        if (cmp == '>') return a > want;
        if (cmp == '<') return a < want;
        // With the default tolerance of 0.0001, 0.30005 passes for 0.3 and 0.301 does not.
        return std::fabs(a - want) <= tolerance;
    }
    // Only the bare words true and false fit a boolean; 1 and 0 do not.
    if (actual.IsBool()) return (expected == "true" && actual.AsBool()) || (expected == "false" && !actual.AsBool());
    if (actual.IsNull()) return expected == "null" || expected == "none";
    // The expected text was trimmed above, so blanks at either end of a string can be expected
    // only inside quotes.
    if (actual.IsString()) return actual.AsString() == Unquote(expected);
    if (actual.IsList()) {
        Value want;
        // Lists must have the same length and are compared in order, entry by entry.
        if (!Value::Parse(expected, want) || !want.IsList() || want.AsList().size() != actual.AsList().size())
            return false;
        for (size_t i = 0; i < want.AsList().size(); ++i) {
            std::string f;
            // Each entry goes back through this function as text with the tolerance put behind it,
            // so it reaches nested lists too: "[1, 2] ~0.5" checks the first entry against "1
            // ~0.500000". Enum names are not passed down, and the entry's own found text is
            // dropped.
            if (!Matches(actual.AsList()[i], want.AsList()[i].ToString() + " ~" + std::to_string(tolerance), nullptr,
                         f))
                return false;
        }
        return true;
    }
    return false;
}

namespace {
bool ExpectActive(ScenarioRunner::Args& a, bool wanted) {
    ScenarioRunner::Target target;
    if (!a.Select(target)) return false;
    // An object that is itself switched on but sits under an inactive parent counts as inactive;
    // the message below points that case out.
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
    // With a selector that names no component, this picks the first component that has the field,
    // so the scenario need not name its type.
    const FieldInfo* f = FindField(target, field);
    if (!f) {
        a.error = target.object->Path() + none;
        return false;
    }
    // Truthy also lets a numeric field serve as a flag, with 0 as off.
    bool value = Truthy(f->write(*target.component));
    if (value != wanted) {
        // The message tells the state that was found, not the one wanted, so both forms of a check
        // can pass the same pair of texts.
        a.error = target.object->Path() + (value ? on : off);
        return false;
    }
    return true;
}

/// `expect-log` and its three siblings.
bool ExpectLine(ScenarioRunner::Args& a, bool regex, bool negative,
                const std::function<bool(const std::function<bool(const std::string&)>&, bool)>& seenInLog,
                const std::vector<std::string>& log) {
    std::function<bool(const std::string&)> match;
    // Linear time whatever the pattern, as the game's other patterns.
    std::unique_ptr<re2::RE2> re;
    if (regex) {
        // The pattern is compiled once, before the log is searched, and a bad one fails the
        // command even in the negative form.
        if (!LinePattern(a.text, re, a.error)) return false;
        // The matcher refers to locals of this function, so it must not be kept beyond the call to
        // seenInLog.
        match = [&](const std::string& l) { return MatchesLine(*re, l); };
    } else {
        // Without a pattern the line must equal the whole argument text, quotes included.
        match = [&](const std::string& l) { return l == a.text; };
    }
    // The second argument asks for the match to be consumed: a positive check uses its line up, a
    // negative one leaves the log position alone.
    bool seen = seenInLog(match, !negative);
    // Fails in two cases: a wanted line was not seen, or an unwanted one was.
    if (seen == negative) {
        std::string recent;
        // Shows at most five lines: with 8 in the log it starts at 3, with 4 at 0. The size test
        // keeps the unsigned subtraction from wrapping.
        for (size_t i = log.size() > 5 ? log.size() - 5 : 0; i < log.size(); ++i) recent += "\n    " + log[i];
        a.error = negative ? "the line was written" : "no such line since the last match; the last lines:" + recent;
        return false;
    }
    return true;
}
}

// Commands that check what happened: log lines, activity, stored keys, session and component
// fields, time scale, texts, sounds and buttons.
std::vector<ScenarioRunner::Command> ScenarioRunner::CheckCommands() {
    using R = ScenarioRunner;
    // Makes the four log handlers from two flags. They are captured by value because the handlers
    // outlive this call, and the log is handed over because ExpectLine, a free function, cannot
    // reach the private member.
    auto expectLog = [](bool regex, bool negative) {
        return [regex, negative](R& r, Args& a) {
            return ExpectLine(
                a, regex, negative,
                [&r](const std::function<bool(const std::string&)>& m, bool consume) { return r.LogSeen(m, consume); },
                r.log_);
        };
    };
    return {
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
             // A key in the game's table is read through the table, which comes first; the
             // guessing by kind below is for other keys.
             if (const StoredKeys::Key* k = StoredKeys::Find(key)) {
                 actual = StoredKeys::Read(*k);
             } else if (PlayerPrefs::HasKey(key)) {
                 // A key outside the game's table (options, bindings) reads as the kind it was stored as.
                 constexpr int kNoInt = std::numeric_limits<int>::min();
                 // The lowest float is the negated maximum, since min() is the smallest positive
                 // normal value.
                 constexpr float kNoFloat = -std::numeric_limits<float>::max();
                 // Each kind is tried with a fallback that is unlikely as a real value. Getting
                 // the fallback back means the key is not of that kind, so the next one is tried,
                 // with string as the last.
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
             // Passing the enum names lets a scenario write the name in place of the number.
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
             // Only the key's presence counts here, whatever value it holds.
             if (PlayerPrefs::HasKey(key)) {
                 a.error = "the key \"" + key + "\" has been written";
                 return false;
             }
             return true;
         }},
        {"expect-timescale", "VALUE",
         [](R&, Args& a) {
             std::string found;
             // The float is widened first: 0.1f becomes about 0.1000000015, which the default
             // tolerance still accepts as 0.1.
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
             // An empty list is the pass; otherwise all the faults go into one message, a line
             // each.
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
             // An exact comparison with the rest of the line: no trimming, unquoting or tolerance,
             // so quotes in the scenario must be in the text as well.
             if (!v.IsString() || v.AsString() != a.rest) {
                 a.error = "the text is " + v.ToString();
                 return false;
             }
             return true;
         }},
        {"expect-playing", "SEL",
         [](R&, Args& a) {
             // Playing and silent are the same check with the wanted value turned round; an object
             // without the field fails both.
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
    };
}
