/*
 * Counts unscaled frame time up to a set duration, shows it as a bar and a whole-second countdown,
 * and ends in one of two ways. Update reaching the duration raises the completed event; Close
 * before that raises the closed event. Both set `finished` first, which turns a later call of
 * either into a no-op, and both destroy the panel's object.
 */
#include "platform/ads/AdVideoPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void AdVideoPanel::Play(double seconds) {
    duration = std::max(0.0, seconds);
    elapsed = 0;
    finished = false;
    Refresh();
}

void AdVideoPanel::Start() { Refresh(); }

void AdVideoPanel::Update() {
    if (finished) return;
    elapsed = std::min(duration, elapsed + Time::unscaledDeltaTime());
    Refresh();
    if (elapsed + 1e-9 < duration) return;
    finished = true;
    Debug::Log("Ad service: rewarded video completed");
    AdService::OnRewardedVideoCompleted.Raise();
    Destroy(gameObject());
}

void AdVideoPanel::Close() {
    if (finished) return;
    finished = true;
    Debug::Log("Ad service: rewarded video closed early");
    Destroy(gameObject());
    AdService::OnRewardedVideoClosed.Raise();
}

void AdVideoPanel::Refresh() {
    // A zero duration shows a full bar instead of dividing by zero.
    if (Image* bar = progressBar.get()) bar->fillAmount = duration > 0 ? static_cast<float>(elapsed / duration) : 1.0f;
    if (Text* t = countdown.get()) {
        // Rounds up, so 3.8 s left shows 4; the 1e-9 keeps a rounding error just above 3 from
        // showing 4.
        int left = static_cast<int>(std::ceil(std::max(0.0, duration - elapsed) - 1e-9));
        t->SetText("Reward in " + std::to_string(left));
    }
}

void AdVideoPanel::Register(TypeRegistry& r) {
    r.Type<AdVideoPanel>("AdVideoPanel")
        .Field("progressBar", &AdVideoPanel::progressBar)
        .Field("countdown", &AdVideoPanel::countdown)
        .Field("closeButton", &AdVideoPanel::closeButton)
        .Field("duration", &AdVideoPanel::duration)
        .State("elapsed", &AdVideoPanel::elapsed)
        .State("finished", &AdVideoPanel::finished)
        .Op("Close", &AdVideoPanel::Close);
}
