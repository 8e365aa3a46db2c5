/*
 * Turns pointer calls into the button's events; presses and releases go to Selectable first, so
 * listeners run after the base class.
 */
#include "platform/ui/Button.h"
#include "platform/core/Registry.h"

void Button::OnPointerDown(const PointerData& data) {
    Selectable::OnPointerDown(data);
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerData& data) {
    Selectable::OnPointerUp(data);
    onPointerUp.Invoke();
}

void Button::OnClick(const PointerData&) {
    // Tested at click time, since an onPointerUp listener may just have locked the button.
    if (IsInteractable()) onClick.Invoke();
}

void Button::Register(TypeRegistry& r) {
    r.Type<Button>("Button")
        .Base<Selectable>()
        .Field("onClick", &Button::onClick)
        .Field("onPointerDown", &Button::onPointerDown)
        .Field("onPointerUp", &Button::onPointerUp)
        .Field("shortcut", &Button::shortcut);
}
