/*
 * Hands the shared type registry to the ad panel's own registration.
 */
#include "platform/ads/AdsRegistration.h"

#include "platform/ads/AdVideoPanel.h"
#include "platform/core/Registry.h"

void RegisterAdsTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    AdVideoPanel::Register(r);
}
