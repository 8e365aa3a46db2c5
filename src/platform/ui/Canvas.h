#pragma once
#include <vector>

#include "platform/core/Object.h"

/// The root of a screen-space UI: its children are laid out in reference units over the whole
/// window, scaled from the reference resolution to the window's size. Canvases with a higher
/// sorting order are drawn over lower ones and take the pointer first; with equal orders the
/// later one in the scene is on top. A nested canvas with `overrideSorting` draws its subtree in
/// its own order.
class Canvas : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Vector2 referenceResolution{1280, 720};
    /// 0 scales with the window's width, 1 with its height, in between a blend of the two.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    bool overrideSorting = false;
    /// Whether the arrow keys and the D-pad move a focus between its controls (FocusNavigator).
    bool navigation = true;

    /// Window pixels per reference unit.
    float scaleFactor() const;
    /// The canvas's size in reference units.
    Vector2 size() const;
    /// Not below another enabled canvas.
    bool isRootCanvas() const;
    /// The outermost enabled canvas above this one (itself when it is a root).
    Canvas* rootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
    /// Every enabled canvas on an active object, in the order they were enabled.
    static const std::vector<Canvas*>& Live();
    /// The size in pixels of what the UI draws over (the renderer's Screen).
    static Vector2 WindowSize();
    /// The scale of a canvas with the given reference and match for a window size.
    static float ScaleFor(Vector2 window, Vector2 reference, float match);
};
