/*
 * Answers the rating prompt's buttons: rating and refusing for good both store 1 under the same
 * key, while putting it off leaves the key alone, and each answer hides the prompt.
 */
#include "menus/RateUsHandler.h"

#include "menus/MenuCommon.h"
#include "platform/core/Application.h"
#include "platform/core/Registry.h"
#include "platform/store/PlayerPrefs.h"
#include "session/MyPlayerPrefs.h"

void RateUsHandler::RateUsClicked() {
    Menus::Click();
    // Stored on the click itself; nothing here waits to learn whether a rating was given.
    PlayerPrefs::SetInt(MyPlayerPrefs::RateUs, 1);
    Application::OpenURL(Menus::StorePage(true));
    gameObject()->SetActive(false);
}

void RateUsHandler::NotNowClicked() {
    Menus::Click();
    gameObject()->SetActive(false);
}

void RateUsHandler::NeverClicked() {
    PlayerPrefs::SetInt(MyPlayerPrefs::RateUs, 1);
    Menus::Click();
    gameObject()->SetActive(false);
}

void RateUsHandler::Register(TypeRegistry& r) {
    r.Type<RateUsHandler>("RateUsHandler")
        .Op("RateUsClicked", &RateUsHandler::RateUsClicked)
        .Op("NotNowClicked", &RateUsHandler::NotNowClicked)
        .Op("NeverClicked", &RateUsHandler::NeverClicked);
}
