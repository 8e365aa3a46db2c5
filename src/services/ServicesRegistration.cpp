/*
 * Publishes the service classes, their members and two enums in the shared type registry under
 * string names, then installs the native plug-in class under the name AdsUtility holds. Each entry
 * pairs a string with a member pointer, so renaming a C++ member leaves the published name as it
 * was, and code that looks a member up by name depends on the string. The function builds nothing
 * but registry entries and the plug-in installation.
 */
#include "services/ServicesRegistration.h"

#include "platform/core/Registry.h"
#include "platform/native/ToastPlugin.h"
#include "services/AdsUtility.h"
#include "services/ConsentScript.h"
#include "services/CustomAnalytics.h"
#include "services/Subscribe.h"

void RegisterServicesTypes() {
    auto& r = TypeRegistry::Get();
    // The published names differ from the C++ ones here: "log", for instance, runs LogOp.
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
    // The names carry no values, so they must stay in the order of the enumerators: "Kids" is
    // fourth here and fourth in Brand. A new brand needs its name at the same position.
    r.Enum<Brand>({"Skyguard", "Studio", "Arcade", "Kids", "Mobile", "Labs", "World"});
    r.Enum<Platform>({"android", "iOS"});
    // The Field entries are the settings and scene references that Subscribe only reads; the State
    // entries are values its own code fills in, starting with Start.
    r.Type<Subscribe>("Subscribe")
        .Field("brand", &Subscribe::brand)
        .Field("platform", &Subscribe::platform)
        .Field("Window", &Subscribe::Window)
        .Field("ErrorMessage", &Subscribe::ErrorMessage)
        .Field("SubmitButton", &Subscribe::SubmitButton)
        .Field("BackgroundWorking", &Subscribe::BackgroundWorking)
        .Field("SubscribeButton", &Subscribe::SubscribeButton)
        .State("AppName", &Subscribe::AppName)
        .State("_platform", &Subscribe::_platform)
        .State("PrivacyLink", &Subscribe::PrivacyLink)
        .State("userName", &Subscribe::userName)
        .State("gender", &Subscribe::gender)
        .State("email", &Subscribe::email)
        .State("age", &Subscribe::age)
        .State("termsAndConditions", &Subscribe::termsAndConditions)
        .State("_brand", &Subscribe::_brand)
        .Op("Register", &Subscribe::Register)
        .Op("Cancel", &Subscribe::Cancel)
        .Op("Submit", &Subscribe::Submit)
        .Op("NameEditing", &Subscribe::NameEditing)
        .Op("AgeSelection", &Subscribe::AgeSelection)
        .Op("GenderSelection", &Subscribe::GenderSelection)
        .Op("EmailEditing", &Subscribe::EmailEditing)
        .Op("TermsAndConditions", &Subscribe::TermsAndConditions)
        .Op("OpenPrivacyPage", &Subscribe::OpenPrivacyPage)
        .Op("SendingHTTPRequest", &Subscribe::SendingHTTPRequest);
    // ConsentValue is reached through the class and not through an instance, so it is registered
    // as a static under the same class name.
    r.Statics("CustomAnalytics").Field("ConsentValue", &CustomAnalytics::ConsentValue);
    ToastPlugin::Install(AdsUtility::fullClassName);
}
