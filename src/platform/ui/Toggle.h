#pragma once
#include "platform/ui/Selectable.h"

/// An on/off box flipped by a click. `graphic` (the check mark in the scene) is shown exactly
/// while it is on; without one the toggle draws its own box and check at its left end.
/// `onValueChanged` passes the new state when the binding has no argument of its own.
class Toggle : public Selectable {
public:
    static void Register(TypeRegistry& r);
    bool isOn = false;
    Ref<Graphic> graphic;
    UiEvent onValueChanged;

    /// Notifies when the state changes. Writing `isOn` directly does not notify.
    void SetIsOn(bool value);

    void OnClick(const PointerData& data) override;
    void Refresh() override;
    void Paint(UiPainter& painter) override;
    std::vector<const UiEvent*> Events() const override { return {&onValueChanged}; }
};
