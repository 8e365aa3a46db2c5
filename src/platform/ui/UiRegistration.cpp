/*
 * Fills the type registry with the UI components by passing the one registry object to each
 * component's own Register function, which keeps the details of a type with that type.
 */
#include "platform/ui/UiRegistration.h"

#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/FrameTimeOverlay.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/KeyHint.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchPad.h"

// Holds no knowledge of fields or operations itself. For this function to cover a further
// component, add its header above and a Register call to the list here.
void RegisterUiTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    FrameTimeOverlay::Register(r);
    KeyHint::Register(r);
    Canvas::Register(r);
    CanvasGroup::Register(r);
    RectMask2D::Register(r);
    LayoutGroup::Register(r);
    RectTransform::Register(r);
    Graphic::Register(r);
    Image::Register(r);
    RawImage::Register(r);
    Text::Register(r);
    Selectable::Register(r);
    Button::Register(r);
    Slider::Register(r);
    Toggle::Register(r);
    Dropdown::Register(r);
    InputField::Register(r);
    Joystick::Register(r);
    TouchPad::Register(r);
}
