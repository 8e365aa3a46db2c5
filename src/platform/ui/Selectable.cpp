/*
 * Keeps the state shared by the UI controls and turns it into a tint. Enabling and disabling
 * maintain one list of live controls, and pointer events drive the press count and hover flag that
 * StateTint reads.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/ui/UiStyle.h"

namespace {
std::vector<Selectable*>& LiveList() {
    static std::vector<Selectable*> list;
    return list;
}
}

bool Selectable::IsInteractable() const { return interactable && groupInteractable_ && isActiveAndEnabled(); }

Color Selectable::StateTint() const {
    const UiStyle& st = UiStyle::Get();
    // The order ranks the states: unusable hides pressed, and pressed hides highlighted.
    if (!IsInteractable()) return st.disabledTint;
    if (isPressed()) return st.pressedTint;
    if (isHighlighted()) return st.highlightedTint;
    return st.normalTint;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

bool Selectable::Calls(const std::string& type, const std::string& op, const Value* arg) const {
    for (const UiEvent* e : Events())
        if (e->Calls(type, op, arg)) return true;
    return false;
}

void Selectable::OnEnable() { LiveList().push_back(this); }

void Selectable::OnDisable() {
    std::erase(LiveList(), this);
    // A release or exit may not reach a disabled control, so the state is cleared here; otherwise
    // it could come back looking pressed.
    pressCount_ = 0;
    hovered_ = false;
}

const std::vector<Selectable*>& Selectable::Live() { return LiveList(); }

void Selectable::Register(TypeRegistry& r) {
    r.Type<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("firstFocus", &Selectable::firstFocus)
        .Op("SetInteractable", &Selectable::SetInteractable);
}
