/*
 * Each link button passes a short key to Open, which looks up the address under "links." plus that
 * key and hands it to Application::OpenURL. The back button skips that path and reloads the game
 * scene.
 */
#include "menus/AboutUsHandler.h"

#include "menus/MenuCommon.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Settings.h"

void AboutUsHandler::Open(const std::string& linkKey) {
    Menus::Click();
    std::string url = Settings::GetString("links." + linkKey);
    // The click has already sounded by now, so a link without an address still answers the press;
    // it logs its key, for example links.youtube, and opens nothing.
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

void AboutUsHandler::Register(TypeRegistry& r) {
    r.Type<AboutUsHandler>("AboutUsHandler")
        .Op("Fb", &AboutUsHandler::Fb)
        .Op("Yt", &AboutUsHandler::Yt)
        .Op("Gplus", &AboutUsHandler::Gplus)
        .Op("Tw", &AboutUsHandler::Tw)
        .Op("MoreAppsButton", &AboutUsHandler::MoreAppsButton)
        .Op("PrivacyPolicy", &AboutUsHandler::PrivacyPolicy)
        .Op("BackButtonClicked", &AboutUsHandler::BackButtonClicked);
}
