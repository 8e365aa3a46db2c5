#include "platform/ui/UiRegistration.h"

#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/FrameTimeOverlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/KeyHint.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchPad.h"

void RegisterUiTypes() {
    auto& r = TypeRegistry::Get();
    r.Type<FrameTimeOverlay>("FrameTimeOverlay").Field("label", &FrameTimeOverlay::label);
    r.Type<KeyHint>("KeyHint")
        .Field("plate", &KeyHint::plate)
        .Field("label", &KeyHint::label)
        .Field("shortcut", &KeyHint::shortcut);
    r.Enum<FillMethod>({"Horizontal", "Vertical", "Radial360"});
    r.Enum<TextAnchor>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                        "LowerLeft", "LowerCenter", "LowerRight"});
    r.Enum<FontStyle>({"Normal", "Bold"});
    r.Enum<TextStyle>({"Normal", "Title", "Subtitle", "Caption"});
    r.Enum<SliderDirection>({"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    r.Enum<TouchPadMode>({"Delta", "Offset"});
    r.Enum<LayoutDirection>({"Horizontal", "Vertical", "Grid"});

    r.Type<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("navigation", &Canvas::navigation);
    r.Type<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    r.Type<RectMask2D>("RectMask2D");
    r.Type<LayoutGroup>("LayoutGroup")
        .Field("direction", &LayoutGroup::direction)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("paddingLeft", &LayoutGroup::paddingLeft)
        .Field("paddingRight", &LayoutGroup::paddingRight)
        .Field("paddingTop", &LayoutGroup::paddingTop)
        .Field("paddingBottom", &LayoutGroup::paddingBottom)
        .Field("cellSize", &LayoutGroup::cellSize)
        .Field("columns", &LayoutGroup::columns)
        .Field("childAlignment", &LayoutGroup::childAlignment);
    r.Type<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);

    r.Type<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    r.Type<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("sliced", &Image::sliced)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("shadow", &Image::shadow);
    r.Type<RawImage>("RawImage")
        .Base<Graphic>()
        .Field("texture", &RawImage::texture)
        .Field("uvOffset", &RawImage::uvOffset)
        .Field("uvSize", &RawImage::uvSize);
    r.Type<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("style", &Text::style)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("shadow", &Text::shadow)
        .Field("shadowColor", &Text::shadowColor)
        .Property("laidSize", &Text::laidSize)
        .Property("overflows", &Text::overflows)
        .Op("SetText", &Text::SetText);

    r.Type<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("firstFocus", &Selectable::firstFocus)
        .Op("SetInteractable", &Selectable::SetInteractable);
    r.Type<Button>("Button")
        .Base<Selectable>()
        .Field("onClick", &Button::onClick)
        .Field("onPointerDown", &Button::onPointerDown)
        .Field("onPointerUp", &Button::onPointerUp)
        .Field("shortcut", &Button::shortcut);
    r.Type<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Op("SetValue", &Slider::SetValue);
    r.Type<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Op("SetIsOn", &Toggle::SetIsOn);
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
    r.Type<Joystick>("Joystick")
        .Field("horizontalAxis", &Joystick::horizontalAxis)
        .Field("verticalAxis", &Joystick::verticalAxis)
        .Field("movementRange", &Joystick::movementRange)
        .Field("knob", &Joystick::knob)
        .Op("Release", &Joystick::Release);
    r.Type<TouchPad>("TouchPad")
        .Field("horizontalAxis", &TouchPad::horizontalAxis)
        .Field("verticalAxis", &TouchPad::verticalAxis)
        .Field("mode", &TouchPad::mode)
        .Field("sensitivity", &TouchPad::sensitivity);
}
