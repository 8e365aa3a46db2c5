#pragma once

/// Registers the UI components (Canvas, CanvasGroup, RectMask2D, RectTransform, Image,
/// RawImage, Text, Button, Slider, Toggle, Dropdown, InputField, Joystick, TouchPad), their
/// fields and operations, and the UI enumerations.
void RegisterUiTypes();
