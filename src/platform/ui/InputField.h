#pragma once
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

/// A one-line text entry. A press focuses it (the caret goes to the end); typed UTF-8 text is
/// inserted at the caret, Backspace and Delete remove a character, Left, Right, Home and End
/// move the caret; Return, Escape or a press elsewhere ends the edit. `characterLimit` (0: none)
/// counts characters, not bytes. `onValueChanged` passes the text after each change and
/// `onEndEdit` the final text, when the binding has no argument of its own. The text is shown in
/// `textComponent` when set, else drawn by the field, with `placeholder` while it is empty.
class InputField : public Selectable {
public:
    static void Register(TypeRegistry& r);
    std::string text;
    std::string placeholder;
    int characterLimit = 0;
    Ref<Text> textComponent;
    /// Size of the built-in text, reference units.
    int fontSize = 26;
    UiEvent onValueChanged;
    UiEvent onEndEdit;

    /// Focuses the field (the text input of the platform starts).
    void ActivateInputField();
    /// Ends the edit, notifying onEndEdit, if it is focused.
    void DeactivateInputField();
    bool isFocused() const;
    /// Notifies onValueChanged when the text changes (cut to the character limit).
    void SetText(const std::string& value);
    /// The caret, in characters from the start.
    int caretPosition() const { return caret_; }
    /// Applies typed text and editing keys (the UI module passes each frame's while focused).
    void HandleEdits(const std::vector<TextEditEvent>& events);
    /// The focused field, if any.
    static InputField* Focused();

    void OnPointerDown(const PointerData& data) override;
    void Refresh() override;
    void Paint(UiPainter& painter) override;
    void OnDisable() override;
    std::vector<const UiEvent*> Events() const override { return {&onValueChanged, &onEndEdit}; }

private:
    void Changed();
    bool CaretVisible() const;
    void PaintCaretIn(UiPainter& painter, Text& shown);
    int caret_ = 0;
    double focusTime_ = 0;
    TextLayoutCache layout_;
};
