/*
 * Forwards the game's ad calls to one replaceable provider and answers for it when there is none.
 */
#include "platform/ads/AdService.h"

#include "platform/ads/AdProvider.h"

namespace {
// Not owned: a provider has to withdraw itself before it is destroyed, as LocalAdService does in
// its destructor.
AdProvider* provider = nullptr;
}

void AdService::Initialize(bool userConsent) {
    if (provider) provider->Initialize(userConsent);
}

bool AdService::IsRewardedVideoAvailable(int placement) {
    return provider && provider->IsRewardedVideoAvailable(placement);
}

void AdService::ShowRewardedVideo(int placement) {
    if (provider) provider->ShowRewardedVideo(placement);
}

void AdService::LoadRewardedVideo(int placement) {
    if (provider) provider->LoadRewardedVideo(placement);
}

void AdService::SetProvider(AdProvider* p) { provider = p; }

AdProvider* AdService::Provider() { return provider; }
