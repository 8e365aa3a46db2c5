/*
 * Runs the star-rating dialog as one round: enabling resets it, a click on a star stores the
 * rating and repaints the row, and submitting swaps the question for the thanks. StarsRatted
 * carries the choice from the click to the submit.
 */
#include "menus/handleRateUs.h"

#include "menus/MenuCommon.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "services/AdsUtility.h"
#include "session/MyPlayerPrefs.h"

void handleRateUs::OnEnable() {
    StarsRatted = 0;
    Paint(0);
    // A dialog opened again asks again: the question, no star chosen, nothing to submit.
    Menus::Show(RateUsBox, true);
    Menus::Show(ThanksBox, false);
    Menus::Show(SubmitButton, false);
}

void handleRateUs::Paint(int filled) {
    if (!Stars) return;
    Transform* t = Stars->transform();
    // The child count also bounds the loop, so a shorter row is painted as far as it goes. With
    // filled at 3, children 0 to 2 get ClickedStar and children 3 and 4 UnclickedStar.
    for (int i = 0; i < 5 && i < t->childCount(); ++i) {
        if (auto* image = t->GetChild(i)->gameObject()->GetComponent<Image>())
            image->sprite = i < filled ? ClickedStar : UnclickedStar;
    }
}

void handleRateUs::starCliked(int index) {
    Menus::Show(SubmitButton, true);
    // The index counts from one, because Paint takes it as the number of stars to fill.
    StarsRatted = index;
    Paint(index);
    Debug::Log("SRRR:" + std::to_string(StarsRatted));
}

void handleRateUs::RateUsSubmit() {
    // Stored whatever the rating was; only the store page depends on the stars.
    PlayerPrefs::SetInt(MyPlayerPrefs::RateUs, 1);
    Menus::Show(RateUsBox, false);
    Menus::Show(ThanksBox, true);
    if (StarsRatted > 3) AdsUtility::openRateApp();
}

void handleRateUs::Register(TypeRegistry& r) {
    r.Type<handleRateUs>("handleRateUs")
        .Field("ClickedStar", &handleRateUs::ClickedStar)
        .Field("UnclickedStar", &handleRateUs::UnclickedStar)
        .State("StarsRatted", &handleRateUs::StarsRatted)
        .Field("Stars", &handleRateUs::Stars)
        .Field("RateUsBox", &handleRateUs::RateUsBox)
        .Field("ThanksBox", &handleRateUs::ThanksBox)
        .Field("SubmitButton", &handleRateUs::SubmitButton)
        .Op("starCliked", &handleRateUs::starCliked)
        .Op("RateUsSubmit", &handleRateUs::RateUsSubmit);
}
