/*
 * Shows the player's options and key bindings and changes them in place. Step copies the current
 * PlayerOptions, alters one field and applies the copy; Refresh then rewrites every text from the
 * stored values, so the screen holds no second copy of them. Rebinding spans several frames:
 * StartRemapKey or StartRemapPad records the action and device, and Update waits for a matching
 * press, binds it and ends the wait. An empty listeningFor means that nothing is waiting. Rows are
 * found by path, so the option and action names must match the object names in the prefab.
 */
#include "menus/OptionsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/render/Window.h"
#include "platform/store/PlayerOptions.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
const std::vector<std::pair<int, int>> kSizes = {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
// The order of these lists is the order in which clicks step through them. A 0 here is shown as
// "Automatic", and a 0 in kCaps as "No cap".
const std::vector<float> kScales = {0.0f, 0.5f, 0.6f, 0.75f, 0.85f, 1.0f};
const std::vector<int> kCaps = {0, 30, 60, 120, 144};
const std::vector<float> kTextScales = {1.0f, 1.1f, 1.25f, 1.5f};
const std::vector<float> kSensitivities = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f};

template <class T>
T NextOf(const std::vector<T>& list, T current) {
    // Compares with a small tolerance because a stored float may not come back bit for bit. The
    // modulo wraps the end round to the start: in kCaps 60 gives 120 and 144 gives 0. A value not
    // in the list, such as a hand-edited 75, restarts at the first entry.
    for (size_t i = 0; i < list.size(); ++i)
        if (std::fabs(static_cast<double>(list[i]) - static_cast<double>(current)) < 1e-3)
            return list[(i + 1) % list.size()];
    return list.front();
}

std::string Fixed(float v) {
    char b[16];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

std::string OnOff(bool v) { return v ? "On" : "Off"; }

const Color kWaiting{1.0f, 0.76f, 0.23f, 1};
const Color kConflict{1.0f, 0.42f, 0.42f, 1};
const Color kPlain{1, 1, 1, 1};
const Color kLabel{0.81f, 0.89f, 0.96f, 1};
}

void OptionsScreen::OnEnable() {
    // A wait left over from the last time the screen was open is dropped, so the first key pressed
    // now is not taken as a binding.
    listeningFor.clear();
    Refresh();
}

void OptionsScreen::Step(std::string option) {
    // Works on a copy, so an unknown option name can return below without having applied anything.
    PlayerOptions o = PlayerOptions::Current();
    if (option == "fullscreen") {
        o.fullscreen = !o.fullscreen;
    } else if (option == "display") {
        // At least 1, because an empty display list would otherwise make the modulo divide by
        // zero. With two displays the index goes 0, 1, 0.
        int n = std::max(1, static_cast<int>(Window::Displays().size()));
        o.display = (o.display + 1) % n;
    } else if (option == "windowSize") {
        // Width and height must both match to move on: 1920 x 1080 gives 2560 x 1440, which wraps
        // to 1280 x 720. Any other size keeps next at 0 and so also lands on 1280 x 720.
        size_t next = 0;
        for (size_t i = 0; i < kSizes.size(); ++i)
            if (kSizes[i].first == o.windowWidth && kSizes[i].second == o.windowHeight) next = (i + 1) % kSizes.size();
        o.windowWidth = kSizes[next].first;
        o.windowHeight = kSizes[next].second;
    } else if (option == "renderScale") {
        o.renderScale = NextOf(kScales, o.renderScale);
    } else if (option == "frameCap") {
        o.frameCap = NextOf(kCaps, o.frameCap);
    } else if (option == "vsync") {
        o.vsync = !o.vsync;
    } else if (option == "lookSensitivity") {
        o.lookSensitivity = NextOf(kSensitivities, o.lookSensitivity);
    } else if (option == "stickSensitivity") {
        o.stickSensitivity = NextOf(kSensitivities, o.stickSensitivity);
    } else if (option == "invertY") {
        o.invertY = !o.invertY;
    } else if (option == "textScale") {
        o.textScale = NextOf(kTextScales, o.textScale);
    } else if (option == "palette") {
        // The 3 is the number of names in kPalettes in Refresh; a new palette must change both,
        // and the clamp there too.
        o.palette = (o.palette + 1) % 3;
    } else if (option == "captions") {
        o.captions = !o.captions;
    } else if (option == "holdToFly") {
        o.holdToFly = !o.holdToFly;
    } else if (option == "toggleFire") {
        o.toggleFire = !o.toggleFire;
    } else if (option == "reduceMotion") {
        o.reduceMotion = !o.reduceMotion;
    } else if (option == "highContrast") {
        o.highContrast = !o.highContrast;
    } else {
        Debug::Log("OptionsScreen: no option named " + option);
        return;
    }
    PlayerOptions::Apply(o);
    Refresh();
}

void OptionsScreen::ShowPage(std::string name) {
    // Checked before page is assigned, so a wrong name leaves the current page as it was.
    if (name != "general" && name != "access") {
        Debug::Log("OptionsScreen: no page named " + name);
        return;
    }
    page = name;
    for (const char* part : {"Panel/Rows", "Panel/Controls", "Panel/Access"}) {
        Transform* t = transform()->Find(part);
        // Shows a part when both comparisons agree: on "access" only Panel/Access is on, and on
        // "general" it is off while the rows and controls are on.
        if (t) t->gameObject()->SetActive((std::string(part) == "Panel/Access") == (page == "access"));
    }
    // The tab of the page shown is lit.
    for (const char* tab : {"general", "access"}) {
        Transform* t =
            transform()->Find(std::string("Panel/Tabs/") + (tab == std::string("general") ? "General" : "Access"));
        if (auto* image = t ? t->gameObject()->GetComponent<Image>() : nullptr)
            image->color = page == tab ? Color{0.18f, 0.5f, 0.93f, 1} : Color{0.14f, 0.2f, 0.29f, 1};
    }
    Refresh();
}

void OptionsScreen::StartRemapKey(std::string action) {
    // An unknown action is refused here, so Update has a real action to bind when a press arrives.
    if (!InputActions::Find(action)) return;
    listeningFor = action;
    listeningDevice = InputDevice::Keyboard;
    // The click that started listening may have come from a key: take only later presses.
    listenFrames_ = 0;
    Refresh();
}

void OptionsScreen::StartRemapPad(std::string action) {
    StartRemapKey(action);
    // StartRemapKey has just set the keyboard, so the device is changed afterwards, and a second
    // Refresh moves the "press..." text to the pad button.
    listeningDevice = InputDevice::Gamepad;
    Refresh();
}

void OptionsScreen::ResetControls() {
    InputActions::ResetToDefaults();
    listeningFor.clear();
    Refresh();
}

void OptionsScreen::BackClicked() {
    // Closing is refused while an action waits for its key, so the press being captured cannot
    // also shut the screen.
    if (!listeningFor.empty()) return;
    gameObject()->SetActive(false);
}

void OptionsScreen::Update() {
    if (listeningFor.empty()) return;
    // The first update after listening starts only counts itself and returns; presses are read
    // from the second one on.
    if (listenFrames_++ == 0) return;
    for (const std::string& name : Input::pressedThisFrame()) {
        bool pad = name.starts_with("pad ");
        // Tested before the device filter, so either key cancels a keyboard or a pad wait alike.
        // It also means neither of them can be bound from this screen.
        if (name == "escape" || name == "pad back") {
            listeningFor.clear();
            break;
        }
        // Pad buttons are told apart by their "pad " prefix. A press on the other device is
        // ignored and the wait goes on.
        if (pad != (listeningDevice == InputDevice::Gamepad)) continue;
        InputActions::Bind(listeningFor, listeningDevice, name);
        Debug::Log("Bound " + listeningFor + " to " + InputActions::Binding(listeningFor, listeningDevice));
        // Ends the wait after one binding. Without the break, a second key pressed in the same
        // frame would be bound to an empty action name.
        listeningFor.clear();
        break;
    }
    if (listeningFor.empty()) Refresh();
}

void OptionsScreen::SetText(const std::string& path, const std::string& value, const Color* color) {
    Transform* t = transform()->Find(path);
    Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    // A row missing from the prefab is skipped silently, so one absent text does not stop the rest
    // of Refresh.
    if (!text) return;
    text->text = value;
    if (color) text->color = *color;
}

void OptionsScreen::Refresh() {
    const PlayerOptions& o = PlayerOptions::Current();
    std::vector<std::string> displays = Window::Displays();
    SetText("Panel/Rows/fullscreen/Value/Text", o.fullscreen ? "Fullscreen" : "Window");
    std::string display = std::to_string(o.display + 1);
    // The index is shown counting from 1, and a name is added only when it says more than the
    // index itself: display 0 named "0" reads "1", while one named "Left" reads "1: Left". An
    // index past the list, as after unplugging a monitor, shows the number alone.
    if (o.display < static_cast<int>(displays.size()) && displays[o.display] != std::to_string(o.display))
        display += ": " + displays[o.display];
    SetText("Panel/Rows/display/Value/Text", display);
    SetText("Panel/Rows/windowSize/Value/Text", std::to_string(o.windowWidth) + " x " + std::to_string(o.windowHeight));
    SetText(
        "Panel/Rows/renderScale/Value/Text",
        o.renderScale <= 0 ? "Automatic" : std::to_string(static_cast<int>(std::lround(o.renderScale * 100))) + "%");
    SetText("Panel/Rows/frameCap/Value/Text", o.frameCap <= 0 ? "No cap" : std::to_string(o.frameCap) + " fps");
    SetText("Panel/Rows/vsync/Value/Text", OnOff(o.vsync));
    SetText("Panel/Rows/lookSensitivity/Value/Text", Fixed(o.lookSensitivity));
    SetText("Panel/Rows/stickSensitivity/Value/Text", Fixed(o.stickSensitivity));
    SetText("Panel/Rows/invertY/Value/Text", OnOff(o.invertY));
    SetText("Panel/Access/textScale/Value/Text",
            std::to_string(static_cast<int>(std::lround(o.textScale * 100))) + "%");
    static const char* const kPalettes[] = {"Standard", "Red-green safe", "Blue-yellow safe"};
    // Step stays within 0 to 2, but a stored value need not, so the clamp keeps the array access
    // in range.
    SetText("Panel/Access/palette/Value/Text", kPalettes[std::clamp(o.palette, 0, 2)]);
    SetText("Panel/Access/captions/Value/Text", OnOff(o.captions));
    SetText("Panel/Access/holdToFly/Value/Text", o.holdToFly ? "Hold" : "Press to switch");
    SetText("Panel/Access/toggleFire/Value/Text", o.toggleFire ? "Press to switch" : "Hold");
    SetText("Panel/Access/reduceMotion/Value/Text", OnOff(o.reduceMotion));
    SetText("Panel/Access/highContrast/Value/Text", OnOff(o.highContrast));
    for (const InputAction& a : InputActions::All()) {
        for (InputDevice d : {InputDevice::Keyboard, InputDevice::Gamepad}) {
            std::string path = "Panel/Controls/" + a.id + (d == InputDevice::Keyboard ? "/Key/Text" : "/Pad/Text");
            // The device is compared too, so only one of an action's two buttons shows "press...".
            // Waiting takes precedence over the conflict colour.
            bool waiting = listeningFor == a.id && listeningDevice == d;
            bool conflict = !InputActions::Conflicts(a.id, d).empty();
            SetText(path, waiting ? "press..." : InputActions::DisplayName(InputActions::Binding(a.id, d)),
                    waiting    ? &kWaiting
                    : conflict ? &kConflict
                               : &kPlain);
        }
        std::vector<std::string> with = InputActions::Conflicts(a.id, InputDevice::Keyboard);
        // Joins the conflicts of both devices, naming an action once even if it clashes on key and
        // pad.
        for (const std::string& other : InputActions::Conflicts(a.id, InputDevice::Gamepad))
            if (std::find(with.begin(), with.end(), other) == with.end()) with.push_back(other);
        std::string note;
        for (const std::string& other : with) {
            const InputAction* oa = InputActions::Find(other);
            // Builds the label's suffix: clashes with Jump and Fire turn "Fly" into "Fly (also
            // Jump, Fire)". The raw id stands in when the action cannot be found.
            note += (note.empty() ? "also " : ", ") + (oa ? oa->label : other);
        }
        SetText("Panel/Controls/" + a.id + "/Label/Text", note.empty() ? a.label : a.label + " (" + note + ")",
                note.empty() ? &kLabel : &kConflict);
    }
}

void OptionsScreen::Register(TypeRegistry& r) {
    r.Type<OptionsScreen>("OptionsScreen")
        .State("listeningFor", &OptionsScreen::listeningFor)
        .State("page", &OptionsScreen::page)
        .Op("Step", &OptionsScreen::Step)
        .Op("ShowPage", &OptionsScreen::ShowPage)
        .Op("StartRemapKey", &OptionsScreen::StartRemapKey)
        .Op("StartRemapPad", &OptionsScreen::StartRemapPad)
        .Op("ResetControls", &OptionsScreen::ResetControls)
        .Op("BackClicked", &OptionsScreen::BackClicked);
}
