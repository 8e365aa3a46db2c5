#pragma once
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

/// A choice among `options`: a click opens the list over everything else (below the dropdown,
/// or above it when there is no room), a click on an item picks it, a click anywhere else
/// closes the list. The caption shows the chosen option, in `captionText` when set, else drawn
/// by the dropdown itself. `onValueChanged` passes the new index when the binding has no
/// argument of its own.
class Dropdown : public Selectable {
public:
    static void Register(TypeRegistry& r);
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    /// Size of the built-in caption and of the list's items, reference units.
    int fontSize = 26;
    UiEvent onValueChanged;

    /// Notifies when the index changes; out-of-range indexes are clamped.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    bool expanded() const { return expanded_; }
    void Show();
    void Hide();

    /// The open list in the dropdown's own space, for its current frame.
    UiRect ListRect(const UiFrame& frame) const;
    UiRect ItemRect(const UiFrame& frame, int index) const;
    /// The item under a window position: its index, -1 outside the list, -2 on its margin.
    int ItemAt(const UiFrame& frame, Vector2 window) const;
    /// Marks the item under the mouse.
    void SetHoverItem(int index) { hoverItem_ = index; }

    void OnClick(const PointerData& data) override;
    void Refresh() override;
    void Paint(UiPainter& painter) override;
    /// Draws the open list (the UI module calls it after every canvas).
    void PaintList(UiPainter& painter);
    void OnDisable() override;
    std::vector<const UiEvent*> Events() const override { return {&onValueChanged}; }

private:
    float itemHeight() const;
    bool expanded_ = false;
    int hoverItem_ = -1;
    TextLayoutCache caption_;
    std::vector<TextLayoutCache> items_;
};
