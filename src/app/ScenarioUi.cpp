/*
 * Carries out the pointer, text, choice, key and axis commands of a scenario by handing them to
 * UiDriver and Input. Each method returns false with a message in error when its command cannot be
 * done. A UI or key command that succeeds then advances the game so that its effect is seen before
 * the next command; axis and the element lookup advance no frame.
 */
#include <cmath>

#include "app/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiDriver.h"

bool ScenarioRunner::FindBoundElement(const std::string& type, const std::string& operation,
                                      const std::string* argument, bool buttonOnly, Component*& out,
                                      std::string& error) {
    // The argument is given a type before the lookup: a quoted "3" stays text, a bare 3 goes
    // through Value::Parse, and what does not parse is taken as plain text.
    Value arg;
    if (argument) {
        std::string a = *argument;
        if (a.size() >= 2 && a.front() == '"' && a.back() == '"') {
            arg = Value(a.substr(1, a.size() - 2));
        } else if (!Value::Parse(a, arg)) {
            arg = Value(a);
        }
    }
    std::string why;
    // Only the button lookup fills why, so a failed plain lookup ends its message after the
    // binding.
    if (buttonOnly) {
        out = UiDriver::FindButton(type, operation, argument ? &arg : nullptr, &why);
    } else {
        out = UiDriver::FindBound(type, operation, argument ? &arg : nullptr);
    }
    if (!out) {
        error = std::string("no active") + (buttonOnly ? ", interactable button" : " element") + " is bound to " +
                type + "." + operation + (argument ? "(" + *argument + ")" : "") + (why.empty() ? "" : ": " + why);
        return false;
    }
    return true;
}

bool ScenarioRunner::UiCommand(const std::string& command, const Target& target, const std::string& argument,
                               std::string& error) {
    GameObject* go = target.object;
    // UiDriver answers with an empty string on success and with the reason otherwise; the check
    // after the chain relies on that.
    std::string why;
    if (command == "click") {
        why = UiDriver::Click(go);
    } else if (command == "down") {
        why = UiDriver::Press(go);
    } else if (command == "up") {
        why = UiDriver::Release(go);
    } else if (command == "type") {
        std::string text = argument;
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        why = UiDriver::Type(go, text);
    } else {
        double n = 0;
        char* end = nullptr;
        // toggle takes no number. For the others strtod must reach the end of the argument, so 2x
        // is refused and not read as 2; choose then cuts 2.7 down to 2.
        if (command != "toggle") {
            n = std::strtod(argument.c_str(), &end);
            if (argument.empty() || end != argument.c_str() + argument.size()) {
                error = command + " needs a number, not '" + argument + "'";
                return false;
            }
        }
        if (command == "choose")
            why = UiDriver::Choose(go, static_cast<int>(n));
        else if (command == "slide")
            why = UiDriver::Slide(go, static_cast<float>(n));
        else
            why = UiDriver::Flip(go);
    }
    if (!why.empty()) {
        error = why;
        return false;
    }
    // The UI takes injected pointers in the next frame's input phase.
    return AdvanceFrames(1, error);
}

bool ScenarioRunner::InputCommand(const std::string& command, const std::string& rest, std::string& error) {
    // With trailing blanks gone, a blank found below always has a word after it; without this the
    // substr for value could start at npos and throw.
    std::string r = rest;
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.pop_back();
    // Key names may hold spaces ("Pad A", "Left Shift"): for keys the action is the last word.
    auto sp = command == "key" ? r.find_last_of(" \t") : r.find_first_of(" \t");
    // For "key Left Shift down" the split falls at the last blank: name is "Left Shift", value is
    // "down". A line without a blank leaves value empty and ends in a usage error.
    std::string name = r.substr(0, sp == std::string::npos ? sp : r.find_last_not_of(" \t", sp) + 1);
    std::string value = sp == std::string::npos ? "" : r.substr(r.find_first_not_of(" \t", sp));
    if (command == "axis") {
        char* end = nullptr;
        double v = std::strtod(value.c_str(), &end);
        if (name.empty() || value.empty() || end != value.c_str() + value.size()) {
            error = "usage: axis NAME VALUE";
            return false;
        }
        Input::SetAxis(name, static_cast<float>(v));
        return true;
    }
    bool ok = false;
    if (value == "down")
        ok = Input::InjectKey(name, true);
    else if (value == "up")
        ok = Input::InjectKey(name, false);
    else if (value == "tap")
        ok = Input::TapKey(name);
    else {
        error = "usage: key NAME down|up|tap";
        return false;
    }
    if (!ok) {
        error = "no key named " + name;
        return false;
    }
    // A tap is let go a frame after it is pressed: wait until both have been seen.
    return AdvanceFrames(value == "tap" ? 2 : 1, error);
}
