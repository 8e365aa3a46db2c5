#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

class Text;

/// A small plate on a button naming its key: the keyboard key or the pad button of the parent
/// button's shortcut, for whichever device the player used last, following remapping. The plate
/// is hidden while the shortcut names nothing for that device. A hint with a shortcut of its own
/// names that instead: the menus' hint strips say which keys move, select and go back.
class KeyHint : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<GameObject> plate;
    Ref<Text> label;
    std::string shortcut;  // when empty, the parent button's

    void Update() override;

    /// The key to show for a shortcut ("Space|Pad A", "action:fly") on a device: "Space", "A";
    /// empty when it names none for that device.
    static std::string For(const std::string& shortcut, bool gamepad);

private:
    std::string shown_ = "\x01";
};
