#pragma once
#include <memory>

#include "platform/core/Object.h"
#include "platform/ui/Sprite.h"

/// The star-rating dialog: one to five stars, then submit; four or five stars also open the
/// store page.
class handleRateUs : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    std::shared_ptr<Sprite> ClickedStar;
    std::shared_ptr<Sprite> UnclickedStar;
    int StarsRatted = 0;
    /// Its first five children are the star images, left to right.
    Ref<GameObject> Stars;
    Ref<GameObject> RateUsBox;
    Ref<GameObject> ThanksBox;
    /// Hidden until a star is chosen.
    Ref<GameObject> SubmitButton;

    /// Each time the dialog is shown: the question again, no star chosen, submit hidden.
    void OnEnable() override;
    void starCliked(int index);
    void RateUsSubmit();

private:
    void Paint(int filled);
};
