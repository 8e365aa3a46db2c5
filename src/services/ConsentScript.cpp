#include "services/ConsentScript.h"

#include "platform/ads/AdService.h"
#include "platform/core/Application.h"
#include "platform/core/Registry.h"
#include "platform/core/Settings.h"
#include "platform/store/PlayerPrefs.h"
#include "services/AdsUtility.h"
#include "session/MyPlayerPrefs.h"

namespace {
const std::string& ConsentAccepted = MyPlayerPrefs::ConsentAccepted;
// Which answer was given; "ConsentAccepted" only says that one was.
const std::string& ConsentAnswer = MyPlayerPrefs::ConsentAnswer;
}

void ConsentScript::Start() {
    Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    // With no child, dilog is null and the later steps that show or hide it are skipped.
    dilog = first ? first->gameObject() : nullptr;
    if (PlayerPrefs::GetInt(ConsentAccepted, 0) == 0) {
        if (dilog) dilog->SetActive(true);
        return;
    }
    // Any stored answer other than 1 counts as no.
    InitilizedSDKs(PlayerPrefs::GetInt(ConsentAnswer, 0) == 1);
    if (dilog) dilog->SetActive(false);
}

void ConsentScript::OnDisable() {
    // The event is static, so it would otherwise keep a handler to this object.
    AdService::OnInitializationSucceeded.Remove(this, &ConsentScript::OnAdServiceInitialized);
}

void ConsentScript::Yes() { Answer(true); }

void ConsentScript::No() { Answer(false); }

void ConsentScript::Answer(bool consent) {
    PlayerPrefs::SetInt(ConsentAccepted, 1);
    PlayerPrefs::SetInt(ConsentAnswer, consent ? 1 : 0);
    InitilizedSDKs(consent);
    if (dilog) dilog->SetActive(false);
}

void ConsentScript::openPrivacyPolicy() { Application::OpenURL(Settings::GetString("links.privacy")); }

// Links come only from settings: an address in scene data (this field, typed into the prefab)
// could send the player anywhere, and only the settings are the game's list of its addresses.
void ConsentScript::openTermPolicy() { Application::OpenURL(Settings::GetString("links.terms")); }

void ConsentScript::InitilizedSDKs(bool consent) {
    // A second answer must not leave two subscriptions behind, each asking for a load.
    AdService::OnInitializationSucceeded.Remove(this, &ConsentScript::OnAdServiceInitialized);
    // Added before Initialize, so that a success raised during that call is still heard.
    AdService::OnInitializationSucceeded.Add(this, &ConsentScript::OnAdServiceInitialized);
    AdService::Initialize(consent);
}

void ConsentScript::OnAdServiceInitialized() { AdService::LoadRewardedVideo(AdsUtility::RewardedPlacement); }

void ConsentScript::Register(TypeRegistry& r) {
    r.Type<ConsentScript>("ConsentScript")
        .Field("TermConditionsLink", &ConsentScript::TermConditionsLink)
        .State("dilog", &ConsentScript::dilog)
        .Op("Yes", &ConsentScript::Yes)
        .Op("No", &ConsentScript::No)
        .Op("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
        .Op("openTermPolicy", &ConsentScript::openTermPolicy)
        .Op("InitilizedSDKs", &ConsentScript::InitilizedSDKs)
        .Op("OnAdServiceInitialized", &ConsentScript::OnAdServiceInitialized);
}
