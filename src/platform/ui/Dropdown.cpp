/*
 * Keeps a chosen index into the option texts and draws both the closed box and the open list. A
 * click on the box only toggles the list; ItemAt turns a window position into an item index, and
 * SetValue stores an index and notifies. Hit testing and painting both take their geometry from
 * ListRect and ItemRect, so what is drawn and what is picked stay in step. Local y grows upwards,
 * window y downwards.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

namespace {
constexpr float kListGap = 4;
constexpr float kListPadding = 6;
constexpr float kTextPadding = 16;
}

// At least 1.6 times the font size, so large text still fits its row: size 26 needs 41.6 units.
float Dropdown::itemHeight() const { return std::max(UiStyle::Get().dropdownItemHeight, fontSize * 1.6f); }

void Dropdown::SetValue(int index) {
    int v = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    // Compared after clamping: with three options and value 2, SetValue(10) clamps to 2 and
    // notifies nobody.
    if (v == value) return;
    // Stored before the event fires, so a listener that reads the field sees the new index.
    value = v;
    Value arg(value);
    onValueChanged.Invoke(&arg);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Show() {
    if (!IsInteractable() || options.empty()) return;
    expanded_ = true;
    // The list opens without the hover mark left from its last use.
    hoverItem_ = -1;
}

void Dropdown::Hide() { expanded_ = false; }

void Dropdown::OnClick(const PointerData&) {
    if (expanded_) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    expanded_ = false;
}

UiRect Dropdown::ListRect(const UiFrame& frame) const {
    const UiRect& r = frame.rect;
    float h = options.size() * itemHeight() + 2 * kListPadding;
    // With the box at y 100 and three 44-unit items, h is 144 and the list starts at y -48.
    UiRect below{r.x, r.y - kListGap - h, r.width, h};
    UiRect bounds = UiFrame{below, frame.toWindow}.WindowBounds();
    // In window space yMax is the list's lower edge on screen, so this asks whether the list ends
    // above the window's bottom.
    if (bounds.yMax() <= Canvas::WindowSize().y) return below;
    return {r.x, r.yMax() + kListGap, r.width, h};
}

UiRect Dropdown::ItemRect(const UiFrame& frame, int index) const {
    UiRect list = ListRect(frame);
    float h = itemHeight();
    // Item 0 is at the top: with the list's yMax at 96 and 44-unit items it starts at y 46, item 1
    // at y 2.
    return {list.x + kListPadding, list.yMax() - kListPadding - (index + 1) * h, list.width - 2 * kListPadding, h};
}

int Dropdown::ItemAt(const UiFrame& frame, Vector2 window) const {
    Vector2 p = frame.ToLocal(window);
    if (!ListRect(frame).Contains(p)) return -1;
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
        if (ItemRect(frame, i).Contains(p)) return i;
    return -2;
}

void Dropdown::Refresh() {
    if (Text* caption = captionText.get()) {
        // A value outside the options, possible because the field is public, shows as empty text.
        std::string shown = (value >= 0 && value < static_cast<int>(options.size())) ? options[value] : "";
        if (caption->text != shown) caption->text = shown;
    }
}

void Dropdown::Paint(UiPainter& painter) {
    const UiStyle& st = UiStyle::Get();
    const UiRect& r = painter.frame().rect;
    if (!GetComponent<Graphic>()) {
        painter.DrawSprite(Sprite::Get("field").get(), r, expanded_ ? st.Palette("focus") : st.Palette("fieldBorder"));
    }
    float arrow = std::min(r.height * 0.42f, 22.0f);
    painter.DrawSprite(Sprite::Get(expanded_ ? "icon_up" : "icon_down").get(),
                       {r.xMax() - kTextPadding - arrow, r.center().y - arrow * 0.5f, arrow, arrow},
                       st.Palette("textMuted"));
    if (!captionText && value >= 0 && value < static_cast<int>(options.size())) {
        // Three paddings: before the text, between text and arrow, and after the arrow.
        UiRect text{r.x + kTextPadding, r.y, r.width - 3 * kTextPadding - arrow, r.height};
        painter.Label(caption_, options[value], text, static_cast<float>(fontSize), TextAnchor::MiddleLeft,
                      st.Palette("text"));
    }
}

void Dropdown::PaintList(UiPainter& painter) {
    const UiStyle& st = UiStyle::Get();
    const UiFrame& f = painter.frame();
    UiRect list = ListRect(f);
    auto rounded = Sprite::Get("rounded");
    painter.DropShadow(list, 1.0f, rounded.get(), st.Palette("listBackground"));
    painter.DrawSprite(rounded.get(), list, st.Palette("listBackground"));
    // One layout cache per option, kept between paints and matched to the options by index.
    items_.resize(options.size());
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        UiRect item = ItemRect(f, i);
        if (i == value || i == hoverItem_) {
            Color c = st.Palette("listHighlight");
            if (i != value) c.a *= 0.45f;
            painter.DrawSprite(Sprite::Get("rounded_small").get(), item, c);
        }
        // Taking off the list padding lines the item texts up with the built-in caption, both 16
        // units from the box's left edge.
        UiRect text{item.x + kTextPadding - kListPadding, item.y, item.width - 2 * kTextPadding, item.height};
        painter.Label(items_[i], options[i], text, static_cast<float>(fontSize), TextAnchor::MiddleLeft,
                      st.Palette("text"));
    }
}

void Dropdown::Register(TypeRegistry& r) {
    r.Type<Dropdown>("Dropdown")
        .Base<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value)
        .Field("captionText", &Dropdown::captionText)
        .Field("fontSize", &Dropdown::fontSize)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Op("SetValue", &Dropdown::SetValue)
        .Op("Show", &Dropdown::Show)
        .Op("Hide", &Dropdown::Hide);
}
