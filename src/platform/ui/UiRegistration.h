#pragma once

/// Registers the UI components (Canvas, CanvasGroup, RectMask2D, LayoutGroup, RectTransform, Image,
/// RawImage, Text, Button, Slider, Toggle, Dropdown, InputField, Joystick, TouchPad), their
/// fields and operations, and the UI enumerations.
void RegisterUiTypes();
