#pragma once
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

class Image;
class Text;

/// The player's look options on the HUD, applied the moment they change: a colour-blind-safe
/// palette for the health bar, and high contrast (opaque dark panels, shadowed texts). What the
/// scene gave is kept and comes back when an option is turned off.
class HudLook {
public:
    /// Remembers the HUD's panels and texts under `root` and the health bar's fill.
    void Bind(GameObject* root, Image* healthFill);
    /// Applies the options in force now; does nothing while they stay the same.
    void Apply(int palette, bool highContrast);

    /// The health bar's colour in a palette (0 the game's own green).
    static Color HealthColor(int palette, Color own);

private:
    struct Panel {
        Ref<Image> image;
        Color color;
    };
    struct Label {
        Ref<Text> text;
        bool shadow = false;
    };
    std::vector<Panel> panels_;
    std::vector<Label> labels_;
    Ref<Image> health_;
    Color healthColor_;
    int palette_ = -1;
    int contrast_ = -1;
};
