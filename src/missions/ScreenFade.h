#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

/// The fade through a full-screen image that the tutorial and the transport levels share: each
/// tick moves the alpha by `amount` and waits `delay` s of game time.
namespace ScreenFade {
/// Shows the image fully clear, waits 0.5 s, then raises the alpha until it is above 0.9.
Routine ToBlack(Ref<Image> image, Color* temp, float amount, float delay);
/// Lowers the alpha until it is below 0.01, then hides the image.
Routine FromBlack(Ref<Image> image, Color* temp, float amount, float delay);
}
