/*
 * Lets a scenario act on the game by writing stored keys, session fields and component fields,
 * driving the interface and input, calling operations, moving objects and saving pictures.
 * InputCommands returns the table of handlers. A handler first takes its target and words off the
 * line, in order, then checks the value, and only then changes anything. Bad input ends in false
 * with the reason in the error string, and a FieldError thrown by a field or an operation is
 * turned into the same.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "app/App.h"
#include "app/ScenarioParts.h"
#include "platform/store/PlayerOptions.h"
#include "platform/store/PlayerPrefs.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {
/// Reads a selector argument of `call` into the reference value the operation's argument takes.
bool SelectorArgument(const std::string& text, Value& out, std::string& error) {
    ScenarioRunner::Target t;
    if (!ScenarioRunner::Resolve(text, t, error)) return false;
    // Operations read references as paths: the path must lead back to this very object.
    std::string path = t.object->Path();
    // Where two objects share a path, the lookup can give only one of them. A selector that meant
    // the other is refused, as the operation would otherwise get the wrong object.
    if (Engine::Get().FindByPath(path) != t.object) {
        error = text + " is " + path + ", which names more than one object";
        return false;
    }
    // A selector that named a component passes that component's path, otherwise the object's own.
    out = Value(t.component ? detail::ObjectPath(t.component) : path);
    return true;
}
}

// Commands that act on the game: stored keys and session fields before it starts, the real UI
// and input paths, registered operations and fields, moves, and screenshots.
std::vector<ScenarioRunner::Command> ScenarioRunner::InputCommands() {
    using R = ScenarioRunner;
    // One handler serves the pointer, text and widget commands; UiCommand tells them apart by the
    // command's name and gets what follows the selector, trimmed.
    auto ui = [](R& r, Args& a) {
        Target target;
        if (!a.Select(target)) return false;
        return r.UiCommand(a.command, target, a.Rest(), a.error);
    };
    return {
        {"prefs", "set KEY int|float|string VALUE",
         [](R&, Args& a) {
             // The three initialisers run from left to right, so the words come off the line as
             // verb, key and kind.
             std::string verb = a.Word(), key = Unquote(a.Word()), kind = a.Word();
             // The value is all that remains, so a string may hold blanks even without quotes.
             std::string value = Unquote(a.Rest());
             if (verb != "set" || key.empty()) {
                 a.error = "usage: prefs set KEY int|float|string VALUE";
                 return false;
             }
             double n = 0;
             if (kind == "string") {
                 PlayerPrefs::SetString(key, value);
             } else if (kind == "int" || kind == "float") {
                 // Number sets the error itself, so nothing is added here.
                 if (!a.Number(value, n)) return false;
                 if (kind == "int") {
                     // The range is checked before the cast, because converting a double that does
                     // not fit an int is undefined: 2147483648 is refused, and so is 2.5.
                     if (std::floor(n) != n || n < std::numeric_limits<int>::min() ||
                         n > std::numeric_limits<int>::max()) {
                         a.error = "'" + value + "' is not a whole number from -2147483648 to 2147483647";
                         return false;
                     }
                     PlayerPrefs::SetInt(key, static_cast<int>(n));
                 } else {
                     // The same care for floats, whose largest value is about 3.4e38: 1e39 is a
                     // finite double but would not fit.
                     if (std::fabs(n) > std::numeric_limits<float>::max()) {
                         a.error = "'" + value + "' is beyond the range of a float";
                         return false;
                     }
                     PlayerPrefs::SetFloat(key, static_cast<float>(n));
                 }
             } else {
                 a.error = "the kind must be int, float or string, not '" + kind + "'";
                 return false;
             }
             // A player's option written here counts as if it had been stored before the start.
             if (key.starts_with(PlayerOptions::kPrefix)) PlayerOptions::Reload();
             return true;
         },
         true},
        {"session", "FIELD VALUE",
         [](R&, Args& a) {
             std::string field;
             const StaticFieldInfo* f = SessionField(a, field);
             if (!f) return false;
             try {
                 // Here read stores the parsed value in the session field; a value the field
                 // refuses arrives as a FieldError.
                 f->read(ParseArgument(a.rest));
             } catch (const FieldError& e) {
                 a.error = "GameConstants." + field + ": " + e.what();
                 return false;
             }
             return true;
         },
         true},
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
             // Also settles which component the operation is called on when the selector named
             // only an object.
             const OperationInfo* info = FindOperation(target, op);
             if (!info) {
                 a.error = target.object->Path() + " has no operation " + op;
                 return false;
             }
             std::string text = a.Rest();
             // Empty text means no argument at all; an empty string is passed by writing "", which
             // is two characters long and so counts as one.
             bool hasArg = !text.empty();
             if (info->takesArgument && !hasArg) {
                 a.error = op + " needs an argument";
                 return false;
             }
             Value arg;
             // A bare @ or / at the start makes the argument a reference to an object. A string
             // that begins with either must be quoted, since it then starts with the quote and
             // goes to ParseArgument.
             if (text.starts_with("@") || text.starts_with("/")) {
                 if (!SelectorArgument(text, arg, a.error)) return false;
             } else {
                 arg = ParseArgument(text);
             }
             try {
                 // Null tells the operation that no argument was given, which is different from a
                 // pointer to an empty value.
                 info->call(*target.component, hasArg ? &arg : nullptr);
             } catch (const FieldError& e) {
                 a.error = op + ": " + e.what();
                 return false;
             }
             return true;
         },
         true},
        {"set", "SEL FIELD VALUE", [](R&, Args& a) { return FieldCommand(a, true); }, true},
        {"teleport", "SEL X Y Z | SEL SEL2",
         [](R&, Args& a) {
             Target target;
             if (!a.Select(target)) return false;
             Transform* t = target.object->transform();
             std::string first = a.Word();
             double x, y, z;
             // The first word decides the form: one that looks like a selector means "go to that
             // object", anything else must be the x coordinate.
             if (!first.empty() &&
                 (first[0] == '@' || first[0] == '/' || first.starts_with("button:") || first.starts_with("ui:"))) {
                 // The physics step places a body where its transform went, so triggers see it arrive.
                 Target to;
                 // Resolve is called directly because the word has already been taken off the
                 // line; Select would read the next one.
                 if (!Resolve(first, to, a.error)) return false;
                 t->SetPosition(to.object->transform()->position());
                 // Going to an object takes over its rotation as well, while the coordinate form
                 // below leaves the rotation as it was.
                 t->SetRotation(to.object->transform()->rotation());
                 return true;
             }
             // The tests run from left to right and stop at the first failure, so y and z are read
             // in order and a missing word fails as not a number.
             if (!a.Number(first, x) || !a.Number(a.Word(), y) || !a.Number(a.Word(), z)) return false;
             // The largest of the three distances decides, whatever its sign: -1000000 is still
             // allowed, 1000001 is not.
             if (std::max({std::fabs(x), std::fabs(y), std::fabs(z)}) > 1e6) {
                 a.error = "a teleport stays within 1000000 of the origin";
                 return false;
             }
             t->SetPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
             return true;
         },
         true},
        {"screenshot", "FILE",
         [](R& r, Args& a) {
             // A scenario writes only pictures, and only below the folder the run started in.
             fs::path file = Unquote(a.Rest());
             // Looks at whole path parts: "shots/../a.png" is refused although it would end up
             // below the folder, while "a..b.png" is a plain name and passes.
             bool up = std::any_of(file.begin(), file.end(), [](const fs::path& p) { return p == ".."; });
             // The extension is compared exactly, so ".PNG" is refused, and so is a file called
             // just ".png", which has no extension.
             if (file.empty() || file.is_absolute() || up || file.extension() != ".png") {
                 a.error = "a screenshot is a .png file below the current folder, not '" + file.string() + "'";
                 return false;
             }
             // The folder is not created here, and a failure to save is reported through the same
             // error string.
             return r.app_.Screenshot(file.string(), a.error);
         }},
    };
}
