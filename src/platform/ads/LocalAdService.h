#pragma once
#include <map>
#include <string>

#include "platform/ads/AdProvider.h"
#include "platform/core/Engine.h"

/// The built-in ad service: a load request makes a video available after `ads.load_delay_s`
/// seconds of real time when `ads.fill` is set; showing it puts the AdVideoPanel prefab over
/// everything for `ads.video_s` seconds of real time. Initialisation succeeds after
/// `ads.init_delay_s` (0.5 s unless set). Loads are served whether or not it was initialised.
/// It becomes AdService's provider while it exists; the app adds it to the engine so that its
/// timers run.
class LocalAdService : public AdProvider, public EngineModule {
public:
    LocalAdService();
    /// Stops being the provider and leaves the engine if it is still running.
    ~LocalAdService() override;

    void Initialize(bool userConsent) override;
    bool IsRewardedVideoAvailable(int placement) override;
    void ShowRewardedVideo(int placement) override;
    void LoadRewardedVideo(int placement) override;

    /// Raises the due initialisation notification and finishes due loads.
    void Animate();
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Services, 0, "ad service", [this] { Animate(); }}};
    }

    bool initialized() const { return initialized_; }
    bool consent() const { return consent_; }
    /// The video panel on screen, or null.
    GameObject* panel() const { return panel_.get(); }

private:
    struct Slot {
        bool loading = false;
        bool ready = false;
        double readyAt = 0;
    };
    void FinishDueLoads();

    std::map<int, Slot> slots_;
    bool initPending_ = false;
    double initAt_ = 0;
    bool initialized_ = false;
    bool consent_ = false;
    Ref<GameObject> panel_;
};
