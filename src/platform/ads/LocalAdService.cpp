/*
 * Imitates an ad network with timers on real time. A load request gives a placement's slot a due
 * time, FinishDueLoads settles the slots that are due, and showing a video uses its slot up.
 * Queries call FinishDueLoads as well as the frame step, so their answer does not depend on
 * whether Animate has run yet. Animate also announces the end of initialisation.
 */
#include "platform/ads/LocalAdService.h"

#include <string>

#include "platform/ads/AdService.h"
#include "platform/ads/AdVideoPanel.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

LocalAdService::LocalAdService() { AdService::SetProvider(this); }

LocalAdService::~LocalAdService() {
    // Another provider may have been installed since; clearing the pointer then would cut that one
    // off.
    if (AdService::Provider() == this) AdService::SetProvider(nullptr);
    if (Engine::Exists()) Engine::Get().RemoveModule(this);
}

void LocalAdService::Initialize(bool userConsent) {
    consent_ = userConsent;
    initPending_ = true;
    initAt_ = Time::unscaledTime() + Settings::GetNumber("ads.init_delay_s", 0.5);
    Debug::Log(std::string("Ad service: initialising with consent ") + (userConsent ? "true" : "false"));
}

bool LocalAdService::IsRewardedVideoAvailable(int placement) {
    FinishDueLoads();
    auto it = slots_.find(placement);
    return it != slots_.end() && it->second.ready;
}

void LocalAdService::LoadRewardedVideo(int placement) {
    FinishDueLoads();
    Slot& s = slots_[placement];
    // A repeated request neither restarts the delay nor replaces a video that is ready.
    if (s.ready || s.loading) return;
    s.loading = true;
    s.readyAt = Time::unscaledTime() + Settings::GetNumber("ads.load_delay_s", 2.0);
}

void LocalAdService::ShowRewardedVideo(int placement) {
    if (!IsRewardedVideoAvailable(placement)) {
        Debug::Log("Ad service: no rewarded video is ready for placement " + std::to_string(placement));
        return;
    }
    // Refused while a panel is on screen; the placement's video stays ready for a later call.
    if (panel_.get()) {
        Debug::Log("Ad service: a rewarded video is already playing");
        return;
    }
    if (!Engine::Exists()) return;
    GameObject* go = nullptr;
    try {
        go = Instantiate(Prefab(SceneFiles::LoadPrefab("AdVideoPanel")));
    } catch (const SceneLoadError& e) {
        Debug::Log(std::string("Ad service: the video panel cannot be shown: ") + e.what());
        return;
    }
    // A prefab that reads but does not build gives no object (Instantiate logs why).
    if (!go) {
        Debug::Log("Ad service: the video panel cannot be shown: the AdVideoPanel prefab did not build");
        return;
    }
    auto* video = go->GetComponent<AdVideoPanel>();
    if (!video) {
        Debug::Log("Ad service: the AdVideoPanel prefab has no AdVideoPanel");
        Object::Destroy(go);
        return;
    }
    // The slot is used up only once the panel exists, so the failures above leave the video ready.
    // A new LoadRewardedVideo is needed before the placement can show again.
    slots_[placement].ready = false;
    video->Play(Settings::GetNumber("ads.video_s", 5.0));
    panel_ = go;
    Debug::Log("Ad service: showing a rewarded video for placement " + std::to_string(placement));
}

void LocalAdService::Animate() {
    FinishDueLoads();
    if (initPending_ && Time::unscaledTime() + 1e-9 >= initAt_) {
        // Cleared before the event, so a listener that calls Initialize again gets a new delay
        // that is not wiped out afterwards.
        initPending_ = false;
        initialized_ = true;
        Debug::Log("Ad service: initialised");
        AdService::OnInitializationSucceeded.Raise();
    }
}

void LocalAdService::FinishDueLoads() {
    const bool fill = Settings::GetBool("ads.fill", true);
    for (auto& [placement, s] : slots_) {
        if (!s.loading || Time::unscaledTime() + 1e-9 < s.readyAt) continue;
        // With ads.fill off the slot ends neither loading nor ready, which lets a later request
        // try again.
        s.loading = false;
        s.ready = fill;
        Debug::Log(std::string("Ad service: ") + (fill ? "rewarded video loaded" : "no rewarded video to fill") +
                   " for placement " + std::to_string(placement));
    }
}
