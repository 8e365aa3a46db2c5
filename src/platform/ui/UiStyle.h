#pragma once
#include <map>
#include <string>

#include "platform/core/Mathf.h"

/// The look shared by every screen: palette, state tints of buttons and other controls, text
/// scales and the shapes of the generated sprites. Read once from assets/ui/style.json; a missing
/// file or key keeps the built-in value, and a faulty file is logged and the built-in style used.
struct UiStyle {
    std::map<std::string, Color> palette;
    /// Palette colour by name ("primary", "accent", "panel", "text"...), white when unknown.
    Color Palette(const std::string& name) const;

    /// Tints multiplied into a control's graphic per state.
    Color normalTint{1, 1, 1, 1};
    Color highlightedTint{0.93f, 0.93f, 0.93f, 1};
    Color pressedTint{0.76f, 0.76f, 0.76f, 1};
    Color disabledTint{0.8f, 0.8f, 0.8f, 1};
    /// A pressed control shrinks a little around its centre.
    float pressedScale = 0.95f;
    /// A control that cannot be used is drawn greyed: its colours lose this much saturation and
    /// their alpha is multiplied by disabledAlpha (its children too).
    float disabledDesaturate = 0.85f;
    float disabledAlpha = 0.55f;

    /// Font size multipliers of the text styles.
    float titleScale = 1.6f;
    float subtitleScale = 1.25f;
    float captionScale = 0.8f;
    Color textShadow{0, 0, 0, 0.45f};

    /// Generated sprite shapes, in reference units.
    float roundedRadius = 12;
    float roundedSmallRadius = 6;
    float roundedLargeRadius = 22;
    float buttonRadius = 14;
    float buttonGradient = 0.18f;
    float buttonRim = 2;
    float buttonRimShade = 0.62f;
    float panelRadius = 22;
    float panelGradient = 0.07f;
    float shadowBlur = 16;
    float shadowOffset = 5;
    float shadowAlpha = 0.45f;

    /// Built-in controls (input fields, dropdowns, sliders, toggles, joystick) drawn without
    /// scene images.
    float widgetFontSize = 26;
    float dropdownItemHeight = 46;
    float caretWidth = 2;
    float caretBlinkSeconds = 0.53f;

    /// Picture files: nine-slice borders (left, bottom, right, top, in pixels) and scale.
    struct SpriteFile {
        Vector4 border{0, 0, 0, 0};
        float pixelsPerUnit = 1;
    };
    std::map<std::string, SpriteFile> spriteFiles;

    static const UiStyle& Get();
    /// Reads a style file's text over the built-in style. Throws DataError naming the file, the
    /// place and the field; every key must be one of the style's.
    static UiStyle Parse(const std::string& text, const std::string& file);
    /// Reads the style file again (tests, live tweaking).
    static void Reload();
};
