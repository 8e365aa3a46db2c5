/*
 * Keeps an on/off state, flips it on clicks and tells listeners. The state is shown either by
 * Refresh enabling the linked graphic or, when there is none, by Paint drawing a box and check.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Registry.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    // Stored before the event goes out, so a listener that reads isOn sees the new state.
    isOn = value;
    Value arg(isOn);
    onValueChanged.Invoke(&arg);
}

void Toggle::OnClick(const PointerData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Refresh() {
    if (Graphic* g = graphic.get(); g && g->enabled() != isOn) g->SetEnabled(isOn);
}

void Toggle::Paint(UiPainter& painter) {
    if (graphic) return;
    const UiStyle& st = UiStyle::Get();
    const UiRect& r = painter.frame().rect;
    // The box is a square as large as fits: a 200 by 40 rectangle gives a side of 40 and a check
    // of 25.6.
    float side = std::min(r.height, r.width);
    UiRect box{r.x, r.center().y - side * 0.5f, side, side};
    painter.DrawSprite(Sprite::Get("field").get(), box, isOn ? st.Palette("check") : st.Palette("fieldBorder"));
    if (isOn) {
        float inset = side * 0.18f;
        painter.DrawSprite(Sprite::Get("icon_check").get(),
                           {box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset}, Color{1, 1, 1, 1});
    }
}

void Toggle::Register(TypeRegistry& r) {
    r.Type<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Op("SetIsOn", &Toggle::SetIsOn);
}
