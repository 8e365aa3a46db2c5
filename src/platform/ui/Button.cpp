/*
 * Raises the button's events, for presses and releases after the base class has updated its own
 * state.
 */
#include "platform/ui/Button.h"

void Button::OnPointerDown(const PointerData& data) {
    Selectable::OnPointerDown(data);
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerData& data) {
    Selectable::OnPointerUp(data);
    onPointerUp.Invoke();
}

void Button::OnClick(const PointerData&) {
    if (IsInteractable()) onClick.Invoke();
}
