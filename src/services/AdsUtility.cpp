/*
 * Shows rewarded videos, opens the store page and writes log lines, all through static functions.
 * showRewardedVideo asks for a further load whether or not a video was ready, and its result tells
 * the caller only whether one was shown. RateAppUrl builds the address that openRateApp opens.
 */
#include "services/AdsUtility.h"

#include <cstdio>

#include "platform/ads/AdService.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Settings.h"
#include "platform/native/NativeBridge.h"

namespace {
std::string PercentEncode(const std::string& s) {
    std::string out;
    // Unsigned, so that a byte above 0x7F formats as two hex digits and not as a sign-extended
    // negative number.
    for (unsigned char c : s) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            // Exactly a percent sign, two digits and the terminator: a space becomes %20.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}
}

bool AdsUtility::showRewardedVideo() {
    log("Rewarded Button Clicked... showRewardedVideo");
    if (AdService::IsRewardedVideoAvailable(RewardedPlacement)) {
        AdService::ShowRewardedVideo(RewardedPlacement);
        AdService::LoadRewardedVideo(RewardedPlacement);
        log("Rewarded Button Clicked... IsRewardedVideoAvailable " + std::to_string(RewardedPlacement));
        return true;
    }
    // Nothing was ready, so this asks for a video that a later press may find.
    AdService::LoadRewardedVideo(RewardedPlacement);
    log("Rewarded Button Clicked... NotRewardedVideoAvailable " + std::to_string(RewardedPlacement));
    NativeBridge::CallStatic(fullClassName, "showToast", "No video is available. Please try again later.");
    return false;
}

std::string AdsUtility::RateAppUrl() {
    return "https://" + Settings::GetString("store.host") +
           "/store/apps/details?id=" + PercentEncode(Application::identifier());
}

void AdsUtility::openRateApp() { Application::OpenURL(RateAppUrl()); }

void AdsUtility::log(const std::string& msg) { Debug::Log(msg); }

void AdsUtility::Register(TypeRegistry& r) {
    r.Type<AdsUtility>("AdsUtility")
        .Op("showRewardedVideo", &AdsUtility::ShowRewardedVideoOp)
        .Op("openRateApp", &AdsUtility::OpenRateAppOp)
        .Op("log", &AdsUtility::LogOp);
}
