/*
 * Passes the one shared registry to the service types, Subscribe included, then installs the toast
 * plug-in under the class name that AdsUtility calls.
 */
#include "services/ServicesRegistration.h"

#include "platform/core/Registry.h"
#include "platform/native/ToastPlugin.h"
#include "services/AdsUtility.h"
#include "services/ConsentScript.h"
#include "services/CustomAnalytics.h"
#include "services/Subscribe.h"

void RegisterServicesTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    AdsUtility::Register(r);
    ConsentScript::Register(r);
    CustomAnalytics::Register(r);
    Subscribe::Register(r);
    ToastPlugin::Install(AdsUtility::fullClassName);
}
