/*
 * Chooses which key name to show for a shortcut and puts it on a label. Update takes the hint's
 * own shortcut or the parent button's, asks For for the name that suits the last used device, and
 * touches the label and plate only when the result changes.
 */
#include "platform/ui/KeyHint.h"

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/input/InputActions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

std::string KeyHint::For(const std::string& shortcut, bool gamepad) {
    size_t start = 0;
    for (;;) {
        size_t bar = shortcut.find('|', start);
        std::string name = shortcut.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (name.starts_with("action:")) {
            std::string bound =
                InputActions::Binding(name.substr(7), gamepad ? InputDevice::Gamepad : InputDevice::Keyboard);
            // An action with no binding on this device falls through to the next alternative after
            // the bar.
            if (!bound.empty()) return InputActions::DisplayName(bound);
        } else if (!name.empty()) {
            bool pad = name.size() > 4 && (name.compare(0, 4, "Pad ") == 0 || name.compare(0, 4, "pad ") == 0);
            // The first alternative for the device wins: for "Space|Pad A" on a gamepad, "Space"
            // is passed over and "Pad A" is taken.
            if (pad == gamepad) return InputActions::DisplayName(name);
        }
        if (bar == std::string::npos) return {};
        start = bar + 1;
    }
}

void KeyHint::Update() {
    const std::string* keys = &shortcut;
    if (keys->empty()) {
        Transform* parent = transform()->parent();
        Button* button = parent ? parent->gameObject()->GetComponent<Button>() : nullptr;
        if (!button) return;
        keys = &button->shortcut;
    }
    std::string hint = For(*keys, Input::lastDevice() == InputDevice::Gamepad);
    // The remembered hint starts as a control character, not empty, so a first empty result still
    // gets through and hides the plate.
    if (hint == shown_) return;
    shown_ = hint;
    if (Text* text = label.get()) text->text = hint;
    if (GameObject* p = plate.get()) p->SetActive(!hint.empty());
}

void KeyHint::Register(TypeRegistry& r) {
    r.Type<KeyHint>("KeyHint")
        .Field("plate", &KeyHint::plate)
        .Field("label", &KeyHint::label)
        .Field("shortcut", &KeyHint::shortcut);
}
