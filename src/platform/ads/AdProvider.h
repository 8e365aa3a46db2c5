#pragma once

/// What serves AdService: a mediation package on phones, LocalAdService on desktop, fakes in
/// tests. It raises AdService's notifications itself.
class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual void Initialize(bool userConsent) = 0;
    virtual bool IsRewardedVideoAvailable(int placement) = 0;
    virtual void ShowRewardedVideo(int placement) = 0;
    virtual void LoadRewardedVideo(int placement) = 0;
};
