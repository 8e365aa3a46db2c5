/*
 * Steps an image's alpha up or down across waits, with the colour kept in the caller's `temp`,
 * which must outlive the routine. The image is looked up again on each tick, and the fade ends if
 * it is gone.
 */
#include "missions/ScreenFade.h"

namespace ScreenFade {
Routine ToBlack(Ref<Image> image, Color* temp, float amount, float delay) {
    if (Image* img = image.get()) {
        img->gameObject()->SetActive(true);
        temp->a = 0;
        img->color = *temp;
    }
    co_await Wait(0.5);
    // A fade step of 0 or less would never end: the image goes black at once instead.
    if (amount <= 0) temp->a = 1;
    // With amount 0.25 the alpha goes 0.25, 0.5, 0.75, 1, so four ticks end the loop.
    while (temp->a <= 0.9f) {
        Image* img = image.get();
        if (!img) break;
        *temp = img->color;
        temp->a += amount;
        img->color = *temp;
        co_await Wait(delay);
    }
}

Routine FromBlack(Ref<Image> image, Color* temp, float amount, float delay) {
    if (amount <= 0) temp->a = 0;
    // The first test reads the caller's `temp`, not the image: an alpha below 0.01 there skips the
    // fade and hides the image at once.
    while (temp->a >= 0.01f) {
        Image* img = image.get();
        if (!img) break;
        *temp = img->color;
        temp->a -= amount;
        img->color = *temp;
        co_await Wait(delay);
    }
    if (Image* img = image.get()) img->gameObject()->SetActive(false);
}
}
