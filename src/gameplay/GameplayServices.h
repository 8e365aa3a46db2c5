#pragma once
#include <functional>
#include <string>

/// The two outside services the gameplay screens call: a rewarded video on request and a design
/// event for analytics. Each goes to its hook when one is set, else nowhere; the app points the
/// hooks at the ad and analytics facades.
class GameplayServices {
public:
    static inline std::function<void()> rewardedVideo;
    static inline std::function<void(const std::string&)> designEvent;

    static void ShowRewardedVideo() {
        if (rewardedVideo) rewardedVideo();
    }
    static void LogDesignEvent(const std::string& eventName) {
        if (designEvent) designEvent(eventName);
    }
};
