#pragma once
#include <string>

#include "platform/ui/Selectable.h"

/// A push button. `onPointerDown` and `onPointerUp` follow the press wherever the pointer
/// goes; `onClick` fires when a press is released over the button while it is interactable.
/// A keyboard `shortcut` (an SDL key name: "Space", "Escape", "F") presses and releases it
/// like a pointer while the button is shown, interactable and not covered by another element.
class Button : public Selectable {
public:
    static void Register(TypeRegistry& r);
    UiEvent onClick;
    UiEvent onPointerDown;
    UiEvent onPointerUp;
    std::string shortcut;

    void OnPointerDown(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void OnClick(const PointerData& data) override;
    std::vector<const UiEvent*> Events() const override { return {&onClick, &onPointerDown, &onPointerUp}; }
};
