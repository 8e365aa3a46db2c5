#pragma once
#include <string>

#include "platform/core/Object.h"

/// The one way screens reach advertising: rewarded videos, the store page and its log. All
/// operations are static; a component of this type only gives UI buttons and scenarios
/// something to bind them to.
class AdsUtility : public Component {
public:
    static void Register(TypeRegistry& r);
    /// Class name of the game's native utility plug-in, through which toasts are shown.
    static inline const std::string fullClassName = "com.qelmar.tarvinutils.Utills";
    /// Every rewarded offer of the game uses this placement.
    static constexpr int RewardedPlacement = 4;

    /// Shows a rewarded video if one is ready, else a toast; false when none was shown. Success
    /// comes only through AdService::OnRewardedVideoCompleted.
    static bool showRewardedVideo();
    /// Opens the store's details page of the game (host from `store.host`).
    static void openRateApp();
    static void log(const std::string& msg);
    /// https://HOST/store/apps/details?id=BUNDLE, the bundle identifier percent-encoded.
    static std::string RateAppUrl();

private:
    friend void RegisterServicesTypes();
    void ShowRewardedVideoOp() { showRewardedVideo(); }
    void OpenRateAppOp() { openRateApp(); }
    void LogOp(std::string msg) { log(msg); }
};
