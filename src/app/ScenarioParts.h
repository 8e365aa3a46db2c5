#pragma once
// The pieces the scenario runner's files share: reading a command line's words and values, the
// one selector parser's helpers, and the per-kind command tables. Internal to src/app.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"

namespace re2 {
class RE2;
}

namespace scenario {
/// The longest any one command may advance the game: an hour of scenario time.
constexpr double kMaxScenarioSeconds = 3600;
// What a scenario file may pull in: includes nest this deep, and the whole run (every file
// read, every command line) stays this size, so that no file can make the reader recurse or
// expand without end.
constexpr size_t kMaxIncludeDepth = 32;
constexpr size_t kMaxIncludes = 10000;
constexpr size_t kMaxCommands = 100000;
// A count or index in a selector or a field ("@Type#N", "field[i]", "/N").
constexpr double kMaxIndex = 1e6;

std::string Trim(const std::string& s);
/// Splits off the first word (or "quoted string") of `s`.
std::string NextWord(std::string& s);
std::string Unquote(const std::string& s);
/// A finite number, the whole text.
bool ToNumber(const std::string& s, double& out);
/// A whole number from 0 to kMaxIndex (list entries, child numbers, counts).
bool ToIndex(const std::string& s, double& out);
/// A scenario value: "quoted" is a string, anything else is read as a value.
Value ParseArgument(const std::string& text);
/// The registered field (or operation) of the target's component, or of the first component of
/// its object that has one (which then becomes the target's component).
const FieldInfo* FindField(ScenarioRunner::Target& t, const std::string& field);
const OperationInfo* FindOperation(ScenarioRunner::Target& t, const std::string& op);
/// Splits "field[3]" into name and index.
bool SplitIndex(const std::string& field, std::string& name, long& index);
bool Truthy(const Value& v);
/// A pattern matched against whole log lines, in linear time whatever it is; false with the
/// reason when it does not compile.
bool LinePattern(const std::string& text, std::unique_ptr<re2::RE2>& out, std::string& error);
bool MatchesLine(const re2::RE2& pattern, const std::string& line);
/// The session field the command names next, or null with the error set.
const StaticFieldInfo* SessionField(ScenarioRunner::Args& a, std::string& field);
/// `set` and `expect-field`; every behaviour has its enabled flag, registered or not.
bool FieldCommand(ScenarioRunner::Args& a, bool write);
}

/// The arguments of one command line: the whole text after the command (TEXT arguments) and
/// what is left of it as words are read off.
struct ScenarioRunner::Args {
    std::string command;
    std::string text;
    std::string rest;
    std::string& error;

    std::string Word() { return scenario::NextWord(rest); }
    std::string Rest() const { return scenario::Trim(rest); }
    bool Number(const std::string& word, double& out) {
        if (!scenario::ToNumber(word, out)) {
            error = "'" + word + "' is not a number";
            return false;
        }
        return true;
    }
    /// A length of scenario time. Longer than any scenario needs (or not a number) is a typo
    /// that would hang the run or pass it at once, so it is refused.
    bool Seconds(const std::string& word, double& out) {
        // "nan" and "inf" read as numbers here, so that the message gives the range.
        char* end = nullptr;
        out = std::strtod(word.c_str(), &end);
        if (word.empty() || end != word.c_str() + word.size()) {
            error = "'" + word + "' is not a number";
            return false;
        }
        if (!(out >= 0 && out <= scenario::kMaxScenarioSeconds)) {
            error = "'" + word + "' is not a number of seconds from 0 to " +
                    Value(scenario::kMaxScenarioSeconds).ToString();
            return false;
        }
        return true;
    }
    /// `TEXT` or `"TEXT" S`: the text to wait for and the limit in seconds, which stays as given
    /// when the text is not quoted.
    bool TextAndLimit(std::string& out, double& limit) {
        out = text;
        if (out.empty() || out[0] != '"') return true;
        std::string tail = out;
        out = scenario::Unquote(scenario::NextWord(tail));
        return scenario::Trim(tail).empty() || Seconds(scenario::Trim(tail), limit);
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
