#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

class App;
class Component;
class GameObject;
struct Options;

/// Runs a scenario file against the real game: one command a line, each checked, the run
/// stopping at the first failure with the file, line, command and what was found.
class ScenarioRunner {
public:
    explicit ScenarioRunner(App& app);
    ~ScenarioRunner();
    /// Returns the exit code: 0 when every command passed, 1 on the first failure.
    int Run(const std::string& file);
    /// Runs one command line (no include); false with the message the run would print.
    bool RunLine(const std::string& text, std::string& error);
    static bool ReadFile(const std::string& file, std::string& text, std::string& error);
    /// Applies what the scenario's first line asks for ("# scene NAME", "# window") to options
    /// the command line left unset.
    static void ApplyHeader(const std::string& text, Options& options);

    /// What a selector resolves to: an object and, for component selectors, the component.
    struct Target {
        GameObject* object = nullptr;
        Component* component = nullptr;
    };
    /// Resolves a selector of the scenario language; false with a message when nothing matches.
    static bool Resolve(const std::string& selector, Target& out, std::string& error);
    /// Compares a value with an expectation ("3", "~0.1" tolerance, ">2", "<5", enum names).
    static bool Matches(const Value& actual, const std::string& expected, const std::vector<std::string>* enumNames,
                        std::string& found);

    /// The active element whose binding calls Type.Operation (with that argument); buttons
    /// only (and interactable) for `button:` selectors.
    static bool FindBoundElement(const std::string& type, const std::string& operation, const std::string* argument,
                                 bool buttonOnly, Component*& out, std::string& error);

    /// The arguments of one command line as its action reads them.
    struct Args;
    /// One command of the scenario language. The table of them is the only list of commands:
    /// the check before a run, the usage in errors and the run itself all read it.
    struct Command {
        std::string name;
        /// The arguments as a usage line shows them ("SEL FIELD VALUE").
        std::string arguments;
        std::function<bool(ScenarioRunner&, Args&)> action;
        /// It changes the game other than through input (a move, a field, a call, a stored
        /// key, a boot): the run's replay records it at its frame and does it again there.
        bool recorded = false;
    };
    static const std::vector<Command>& Commands();
    static const Command* FindCommand(const std::string& name);

    /// One command line of a scenario, with includes expanded in place.
    struct Line {
        std::string file;
        int number = 0;
        std::string text;
        const Command* command = nullptr;
        /// Where the file of this line was included from ("a.scn:3"), empty at the top level.
        std::string includedFrom;
    };
    /// Reads a scenario and every file it includes into lines; false with a message naming the
    /// file and line on an unreadable file, an unknown command or an include cycle.
    static bool Load(const std::string& file, std::vector<Line>& out, std::string& error);

private:
    /// Runs a command, and records it in the run's replay when it changes the game directly.
    bool Execute(const Command& command, Args& args);
    /// The command tables by kind, which Commands joins: starting and advancing the game,
    /// acting on it, and checking it.
    static std::vector<Command> TimeCommands();
    static std::vector<Command> InputCommands();
    static std::vector<Command> CheckCommands();
    static bool LoadInto(const std::string& file, std::vector<std::string>& stack, const std::string& from,
                         std::vector<Line>& out, size_t& includes, std::string& error);
    /// Pointer, text, choice, slider and toggle commands through the real UI path.
    bool UiCommand(const std::string& command, const Target& target, const std::string& argument, std::string& error);
    bool InputCommand(const std::string& command, const std::string& rest, std::string& error);
    bool Advance(double seconds, std::string& error);
    bool AdvanceFrames(long long n, std::string& error);
    /// Advances frame by frame until `done` holds or `limit` seconds have passed.
    bool AdvanceUntil(const std::function<bool()>& done, double limit, std::string& error);
    bool LogSeen(const std::function<bool(const std::string&)>& match, bool consume);

    App& app_;
    std::vector<std::string> log_;
    size_t logCursor_ = 0;
    int listener_ = 0;
};
