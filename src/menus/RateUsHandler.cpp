#include "menus/RateUsHandler.h"

#include "menus/MenuCommon.h"
#include "platform/core/Application.h"
#include "platform/store/PlayerPrefs.h"

void RateUsHandler::RateUsClicked() {
    Menus::Click();
    PlayerPrefs::SetInt("RateUs", 1);
    Application::OpenURL(Menus::StorePage(true));
    gameObject()->SetActive(false);
}

void RateUsHandler::NotNowClicked() {
    Menus::Click();
    gameObject()->SetActive(false);
}

void RateUsHandler::NeverClicked() {
    PlayerPrefs::SetInt("RateUs", 1);
    Menus::Click();
    gameObject()->SetActive(false);
}
