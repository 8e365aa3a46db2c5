/*
 * Opens outside pages from the about screen. Each link button passes a short key to Open, which
 * looks the address up in the settings, so changing a page needs no code change.
 */
#include "menus/AboutUsHandler.h"

#include "menus/MenuCommon.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

void AboutUsHandler::Open(const std::string& linkKey) {
    Menus::Click();
    std::string url = Settings::GetString("links." + linkKey);
    // An unset link is logged and nothing opens; the click has already sounded.
    if (url.empty()) {
        Debug::Log("settings: links." + linkKey + " is not set");
        return;
    }
    Application::OpenURL(url);
}

void AboutUsHandler::Fb() { Open("facebook"); }
void AboutUsHandler::Yt() { Open("youtube"); }
void AboutUsHandler::Gplus() { Open("gplus"); }
void AboutUsHandler::Tw() { Open("twitter"); }
void AboutUsHandler::MoreAppsButton() { Open("more_apps"); }
void AboutUsHandler::PrivacyPolicy() { Open("privacy"); }

void AboutUsHandler::BackButtonClicked() {
    Menus::Click();
    Menus::ReloadGamePlay();
}
