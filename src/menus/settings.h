#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Slider.h"

/// The settings screen: music and sound-effect volumes (the sound manager stores them), the
/// store-rating button and back.
class settings : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<Slider> musicSlider;
    Ref<Slider> soundSlider;

    /// The sliders take the sound manager's current volumes.
    void Start() override;

    void MusicSliderValueChanged();
    void SoundSliderValueChanged();
    void RateUsClicked();
    void BackButtonClicked();
};
