#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

class App;
class Component;
class GameObject;

/// Runs a scenario file against the real game: one command a line, each checked, the run
/// stopping at the first failure with the file, line, command and what was found.
class ScenarioRunner {
public:
    explicit ScenarioRunner(App& app);
    ~ScenarioRunner();
    /// Returns the exit code: 0 when every command passed, 1 on the first failure.
    int Run(const std::string& file);
    static bool ReadFile(const std::string& file, std::string& text, std::string& error);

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

private:
    /// Pointer, text, choice, slider and toggle commands through the real UI path.
    bool UiCommand(const std::string& command, const Target& target, const std::string& argument, std::string& error);
    bool InputCommand(const std::string& command, const std::string& rest, std::string& error);
    bool Execute(const std::string& command, const std::string& rest, std::string& error);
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
