#include "services/ServicesRegistration.h"

#include "platform/core/Registry.h"
#include "platform/native/ToastPlugin.h"
#include "services/AdsUtility.h"
#include "services/ConsentScript.h"
#include "services/CustomAnalytics.h"

void RegisterServicesTypes() {
    auto& r = TypeRegistry::Get();
    r.Type<AdsUtility>("AdsUtility")
        .Op("showRewardedVideo", &AdsUtility::ShowRewardedVideoOp)
        .Op("openRateApp", &AdsUtility::OpenRateAppOp)
        .Op("log", &AdsUtility::LogOp);
    r.Type<ConsentScript>("ConsentScript")
        .Field("TermConditionsLink", &ConsentScript::TermConditionsLink)
        .State("dilog", &ConsentScript::dilog)
        .Op("Yes", &ConsentScript::Yes)
        .Op("No", &ConsentScript::No)
        .Op("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
        .Op("openTermPolicy", &ConsentScript::openTermPolicy)
        .Op("InitilizedSDKs", &ConsentScript::InitilizedSDKs)
        .Op("OnAdServiceInitialized", &ConsentScript::OnAdServiceInitialized);
    r.Type<CustomAnalytics>("CustomAnalytics").Op("logDesignEvent", &CustomAnalytics::LogDesignEventOp);
    r.Statics("CustomAnalytics").Field("ConsentValue", &CustomAnalytics::ConsentValue);
    ToastPlugin::Install(AdsUtility::fullClassName);
}
