#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/input/InputActions.h"

/// The desktop options screen (prefab OptionsScreen): window and picture, look controls, and
/// the binding of every action to a key and a pad button. A change is applied and stored at
/// once. Its rows are children of "Rows" named after what they set, each with a "Value" text;
/// the controls are children of "Controls" named after the action, with "Key" and "Pad" buttons;
/// the accessibility options are rows of "Access". Two pages share the panel: "general" (the
/// rows and the controls) and "access".
class OptionsScreen : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    void OnEnable() override;
    void Update() override;

    /// Steps an option to its next value: "fullscreen", "display", "windowSize", "renderScale",
    /// "frameCap", "vsync", "lookSensitivity", "stickSensitivity", "invertY"; and the
    /// accessibility options "textScale", "palette", "captions", "holdToFly", "toggleFire",
    /// "reduceMotion", "highContrast".
    void Step(std::string option);
    /// Shows a page of the panel: "general" or "access".
    void ShowPage(std::string name);
    /// Waits for the next key (or pad button) and binds it to the action; Escape or the pad's
    /// Back cancels.
    void StartRemapKey(std::string action);
    void StartRemapPad(std::string action);
    /// Every binding back to its default.
    void ResetControls();
    /// Closes the screen.
    void BackClicked();

    /// The action waiting for a key, "" when none.
    std::string listeningFor;
    /// The page shown.
    std::string page = "general";
    InputDevice listeningDevice = InputDevice::Keyboard;

private:
    void Refresh();
    void SetText(const std::string& path, const std::string& text, const struct Color* color = nullptr);
    int listenFrames_ = 0;
};
