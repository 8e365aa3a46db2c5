/*
 * Edits one line of UTF-8 text, with a single focus shared by all fields. A press takes the focus,
 * HandleEdits then applies typed text and keys at the caret, and giving up the focus raises
 * onEndEdit. The caret counts code points, so each edit decodes the text again to find byte
 * positions. For display, Refresh copies the text into the linked text component and Paint adds
 * the caret over it; without a component, Paint lays out and scrolls the text itself.
 */
#include "platform/ui/InputField.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

namespace {
constexpr float kTextPadding = 16;

Ref<InputField>& FocusedRef() {
    static Ref<InputField> focused;
    return focused;
}

// Cuts between code points, never inside one: "héllo" with limit 2 ends at byte offset 3, giving
// "hé". A limit of 0 or less leaves the text whole.
std::string Truncate(const std::string& s, int limit) {
    if (limit <= 0) return s;
    std::vector<size_t> offsets;
    auto cps = DecodeUtf8(s, &offsets);
    if (static_cast<int>(cps.size()) <= limit) return s;
    return s.substr(0, offsets[limit]);
}
}

InputField* InputField::Focused() { return FocusedRef().get(); }

bool InputField::isFocused() const { return FocusedRef().get() == this; }

void InputField::ActivateInputField() {
    if (isFocused() || !IsInteractable()) return;
    // The previous field ends its edit first, so its onEndEdit runs before this field holds the
    // focus.
    if (InputField* other = Focused()) other->DeactivateInputField();
    FocusedRef() = this;
    caret_ = static_cast<int>(DecodeUtf8(text).size());
    focusTime_ = Time::unscaledTime();
    // Without SDL video the field still takes focus and accepts edits; only the platform's text
    // input is left alone.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // Focus is dropped before the event goes out, so a handler that calls this method again
    // returns at once and onEndEdit is not raised twice.
    FocusedRef() = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    Value arg(text);
    onEndEdit.Invoke(&arg);
}

void InputField::SetText(const std::string& value) {
    std::string v = Truncate(value, characterLimit);
    // The comparison uses the cut text: with a limit of 3, setting "abcd" over "abc" changes
    // nothing and notifies nobody.
    if (v == text) return;
    text = v;
    // The caret keeps its place unless the new text is too short for it.
    caret_ = std::min(caret_, static_cast<int>(DecodeUtf8(text).size()));
    Changed();
}

void InputField::Changed() {
    Value arg(text);
    onValueChanged.Invoke(&arg);
}

void InputField::HandleEdits(const std::vector<TextEditEvent>& events) {
    for (const TextEditEvent& e : events) {
        // Checked for each event because a return key or an onValueChanged handler can end the
        // edit midway; the remaining events are then dropped.
        if (!isFocused()) return;
        std::vector<size_t> offsets;
        auto cps = DecodeUtf8(text, &offsets);
        const int n = static_cast<int>(cps.size());
        // The text is a public field and handlers may replace it, so the caret can be out of range
        // by now.
        caret_ = std::clamp(caret_, 0, n);
        // Maps a caret position to a byte offset. Position n, after the last character, has no
        // entry in offsets and maps to the end of the string.
        auto byteAt = [&](int i) { return i >= n ? text.size() : offsets[i]; };
        if (e.isText) {
            std::string insert;
            // With a limit of 10 and 8 characters present, only the first 2 of a longer insert
            // fit. Text already over the limit gives a negative room, so nothing is added.
            int room = characterLimit > 0 ? characterLimit - n : 1 << 30;
            int added = 0;
            for (uint32_t cp : DecodeUtf8(e.text)) {
                // Control characters, including tab and newline, are skipped without using up
                // room, which keeps the text on one line.
                if (cp < 0x20 || cp == 0x7F) continue;
                if (added >= room) break;
                insert += EncodeUtf8(cp);
                ++added;
            }
            if (insert.empty()) continue;
            text.insert(byteAt(caret_), insert);
            caret_ += added;
            Changed();
        } else if (e.text == "backspace") {
            if (caret_ == 0) continue;
            // Removes the whole encoded character: in "hé" with the caret at 2, the offsets are 1
            // and 3, so two bytes go.
            text.erase(byteAt(caret_ - 1), byteAt(caret_) - byteAt(caret_ - 1));
            --caret_;
            Changed();
        } else if (e.text == "delete") {
            if (caret_ >= n) continue;
            text.erase(byteAt(caret_), byteAt(caret_ + 1) - byteAt(caret_));
            Changed();
        } else if (e.text == "left") {
            caret_ = std::max(0, caret_ - 1);
        } else if (e.text == "right") {
            caret_ = std::min(n, caret_ + 1);
        } else if (e.text == "home") {
            caret_ = 0;
        } else if (e.text == "end") {
            caret_ = n;
        } else if (e.text == "return" || e.text == "keypad enter" || e.text == "escape") {
            DeactivateInputField();
        }
    }
}

void InputField::OnPointerDown(const PointerData& data) {
    Selectable::OnPointerDown(data);
    ActivateInputField();
}

void InputField::OnDisable() {
    // Ends the edit before the base class disables, so a hidden field does not keep the focus and
    // its onEndEdit still fires.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) {
        const std::string& shown = text.empty() ? placeholder : text;
        if (t->text != shown) t->text = shown;
    }
}

bool InputField::CaretVisible() const {
    // Visible for the first half of each cycle, counted from the moment of focus, so the caret
    // shows immediately. With 0.5 s it is on for 0.5 s, then off for 0.5 s. The lower bound keeps
    // the divisor of fmod above zero.
    double blink = std::max(0.05f, UiStyle::Get().caretBlinkSeconds);
    return std::fmod(Time::unscaledTime() - focusTime_, 2 * blink) < blink;
}

void InputField::PaintCaretIn(UiPainter& painter, Text& shown) {
    if (!isFocused() || !CaretVisible()) return;
    UiFrame tf;
    if (!UiLayout::Compute(*shown.gameObject(), tf)) return;
    float ps = tf.pixelScale();
    if (ps <= 0) return;
    // The layout is in pixels with y down from the top, while rectangles are in units with y up;
    // hence the divisions by ps and the subtractions from yMax below.
    const TextLayoutResult& l = shown.Layout(tf.rect, ps);
    float penX = 0, top = 0;
    if (!text.empty() && !l.glyphs.empty()) {
        int i = std::clamp(caret_, 0, static_cast<int>(l.glyphs.size()));
        const LaidGlyph& g = l.glyphs[std::min(i, static_cast<int>(l.glyphs.size()) - 1)];
        // Past the last glyph there is no pen position to read, so the caret goes to that glyph's
        // end.
        penX = i < static_cast<int>(l.glyphs.size()) ? g.penX : g.penX + g.advance;
        top = l.lines[g.line].top;
    } else if (!l.lines.empty()) {
        // An empty field shows the placeholder; the caret sits where the text would start.
        penX = l.glyphs.empty() ? 0 : l.glyphs.front().penX;
        top = l.lines.front().top;
    }
    // Through window space into the field's own space, where the painter draws.
    Vector2 a = painter.frame().ToLocal(tf.ToWindow({tf.rect.x + penX / ps, tf.rect.yMax() - top / ps}));
    Vector2 b =
        painter.frame().ToLocal(tf.ToWindow({tf.rect.x + penX / ps, tf.rect.yMax() - (top + l.lineHeight) / ps}));
    const UiStyle& st = UiStyle::Get();
    painter.Rect({a.x, std::min(a.y, b.y), st.caretWidth, std::fabs(a.y - b.y)}, st.Palette("caret"));
}

void InputField::Paint(UiPainter& painter) {
    const UiStyle& st = UiStyle::Get();
    const UiRect& r = painter.frame().rect;
    bool focused = isFocused();
    // The field draws its own frame only when no Graphic on the object supplies one.
    if (!GetComponent<Graphic>())
        painter.DrawSprite(Sprite::Get("field").get(), r, focused ? st.Palette("focus") : st.Palette("fieldBorder"));
    if (Text* shown = textComponent.get()) {
        PaintCaretIn(painter, *shown);
        return;
    }
    UiRect area{r.x + kTextPadding, r.y, std::max(0.0f, r.width - 2 * kTextPadding), r.height};
    painter.ClipTo(area);
    float ps = painter.pixelScale();
    Font* font = Font::Get();
    if (!font || ps <= 0) return;
    bool empty = text.empty();
    TextLayoutSettings s;
    // Rounded to whole pixels and at least 1: size 26 at scale 1.5 lays out at 39.
    s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ps)));
    s.height = area.height * ps;
    s.alignment = TextAnchor::MiddleLeft;
    s.wrap = false;
    const TextLayoutResult& l = layout_.Get(*font, empty ? placeholder : text, s);
    // Measured in layout pixels from the start of the text; it stays 0 while the placeholder is
    // shown.
    float caretPx = 0;
    if (!empty) {
        int i = std::clamp(caret_, 0, static_cast<int>(l.glyphs.size()));
        caretPx = i < static_cast<int>(l.glyphs.size())
                      ? l.glyphs[i].penX
                      : (l.glyphs.empty() ? 0 : l.glyphs.back().penX + l.glyphs.back().advance);
    }
    // Scroll so that the caret stays inside the field.
    float scroll = std::max(0.0f, caretPx - area.width * ps + 2);
    Color c = empty ? st.Palette("textMuted") : st.Palette("text");
    // The text moves left by the scroll. At scale 1, a caret at 500 in an area 300 wide scrolls by
    // 202 and is drawn at 298, just inside the right edge.
    painter.Glyphs(l, {area.x - scroll / ps, area.yMax()}, 1.0f / ps, c);
    if (focused && CaretVisible()) {
        float h = fontSize * 1.15f;
        float x = area.x + (caretPx - scroll) / ps;
        painter.Rect({x, r.center().y - h * 0.5f, st.caretWidth, h}, st.Palette("caret"));
    }
}

void InputField::Register(TypeRegistry& r) {
    r.Type<InputField>("InputField")
        .Base<Selectable>()
        .Field("text", &InputField::text)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("textComponent", &InputField::textComponent)
        .Field("fontSize", &InputField::fontSize)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Op("SetText", &InputField::SetText)
        .Op("ActivateInputField", &InputField::ActivateInputField)
        .Op("DeactivateInputField", &InputField::DeactivateInputField);
}
