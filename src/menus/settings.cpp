/*
 * Copies the sound manager's volumes into the sliders at start and passes later slider moves back
 * to it, so this class keeps no volume of its own. The two buttons click first, then open the
 * store page or reload the gameplay.
 */
#include "menus/settings.h"

#include "menus/MenuCommon.h"
#include "platform/core/Application.h"
#include "platform/core/Registry.h"
#include "platform/store/PlayerPrefs.h"
#include "session/MyPlayerPrefs.h"
#include "session/SoundManager.h"

void settings::Start() {
    // Without a sound manager the sliders keep the values they already have.
    if (!SoundManager::instance) return;
    if (musicSlider) musicSlider->value = SoundManager::instance->musicValue;
    if (soundSlider) soundSlider->value = SoundManager::instance->soundValue;
}

void settings::MusicSliderValueChanged() {
    if (SoundManager::instance && musicSlider) SoundManager::instance->musicValueChanged(musicSlider->value);
}

void settings::SoundSliderValueChanged() {
    if (SoundManager::instance && soundSlider) SoundManager::instance->soundValueChanged(soundSlider->value);
}

void settings::RateUsClicked() {
    Menus::Click();
    // The same key that the rating dialog sets on submit. It is written on the click, before the
    // page opens, whether or not the player goes on to rate.
    PlayerPrefs::SetInt(MyPlayerPrefs::RateUs, 1);
    Application::OpenURL(Menus::StorePage(true));
}

void settings::BackButtonClicked() {
    Menus::Click();
    Menus::ReloadGamePlay();
}

void settings::Register(TypeRegistry& r) {
    r.Type<settings>("settings")
        .Field("musicSlider", &settings::musicSlider)
        .Field("soundSlider", &settings::soundSlider)
        .Op("MusicSliderValueChanged", &settings::MusicSliderValueChanged)
        .Op("SoundSliderValueChanged", &settings::SoundSliderValueChanged)
        .Op("RateUsClicked", &settings::RateUsClicked)
        .Op("BackButtonClicked", &settings::BackButtonClicked);
}
