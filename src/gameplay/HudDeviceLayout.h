#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/input/InputActions.h"
#include "platform/ui/RectTransform.h"

class Sprite;
class Text;

/// The HUD's two faces. With touch, the joystick and the big round buttons as the scene lays
/// them out; with the keyboard and mouse or a pad, the joystick fades away and the action
/// buttons become compact chips along the screen's right edge, each naming its key or pad
/// button. The buttons stay the same objects (their bindings, shortcuts and shown state are the
/// HUD's rules), only their look changes, so both ways of playing work at any time.
class HudDeviceLayout {
public:
    /// The joystick to fade, and every control that may become a chip (those with a button bound
    /// to an action; others are left alone).
    void Bind(GameObject* joystick, const std::vector<GameObject*>& controls);
    /// Shows the face for a source; the chips are restacked every call, as buttons come and go.
    void Apply(InputSource source);
    InputSource applied() const { return applied_; }

    /// Chip size and spacing along the right edge, in reference units.
    static constexpr float kChipWidth = 240, kChipHeight = 54, kChipGap = 10, kEdge = 24, kBottom = 24;

private:
    struct Saved {
        Ref<RectTransform> rect;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vector3 scale;
        Ref<Text> text;
        int fontSize = 0;
    };
    struct Control {
        Ref<GameObject> object;
        int order = 0;
        std::shared_ptr<Sprite> touchSprite;
        std::vector<Saved> saved;  // the button's rectangle first, then its parts'
    };
    void Restore(Control& c);
    void MakeChip(Control& c, float y);

    Ref<GameObject> joystick_;
    std::vector<Control> controls_;
    InputSource applied_ = InputSource::Touch;
    bool chips_ = false;
};
