#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiEvent.h"

/// Base of the UI controls (buttons, sliders, toggles, dropdowns, input fields): the
/// interactable flag and the state looks. The target graphic (by default the first graphic on
/// the same object) is tinted by the state: highlighted under the mouse, darker and a little
/// smaller while pressed; a control that cannot be used is drawn greyed with its children.
class Selectable : public Behaviour, public PointerTarget, public UiPaintable {
public:
    static void Register(TypeRegistry& r);
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    /// The screen's main action: the keyboard's and pad's first focus goes here, before the
    /// control nearest the middle (screens mark it, or code does as the main action changes).
    bool firstFocus = false;

    void SetInteractable(bool value) { interactable = value; }
    /// Interactable, enabled, active, and not locked by a canvas group.
    bool IsInteractable() const;
    bool isPressed() const { return pressCount_ > 0; }
    bool isHighlighted() const { return hovered_; }
    /// The tint of the current state, from the UI style.
    Color StateTint() const;
    Graphic* TargetGraphic() const;
    /// The notifications this control raises, for finding controls by what they call.
    virtual std::vector<const UiEvent*> Events() const { return {}; }
    bool Calls(const std::string& type, const std::string& op, const Value* arg = nullptr) const;

    bool AcceptsPointer() const override { return IsInteractable(); }
    void OnPointerDown(const PointerData&) override { ++pressCount_; }
    void OnPointerUp(const PointerData&) override {
        if (pressCount_ > 0) --pressCount_;
    }
    void OnPointerEnter() override { hovered_ = true; }
    void OnPointerExit() override { hovered_ = false; }
    void Paint(UiPainter&) override {}
    /// Called by the UI module before each layout: places moving parts from the value.
    virtual void Refresh() {}

    void OnEnable() override;
    void OnDisable() override;
    /// Every enabled control on an active object.
    static const std::vector<Selectable*>& Live();

    /// Set by the UI module from the canvas groups above the control.
    void SetGroupInteractable(bool value) { groupInteractable_ = value; }

protected:
    int pressCount_ = 0;
    bool hovered_ = false;
    bool groupInteractable_ = true;
};
