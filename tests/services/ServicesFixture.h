#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/AdProvider.h"
#include "platform/ads/AdService.h"
#include "platform/ads/AdsRegistration.h"
#include "platform/analytics/AnalyticsError.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/core/Settings.h"
#include "platform/native/NativeRegistration.h"
#include "platform/render/Screen.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRegistration.h"
#include "services/CustomAnalytics.h"
#include "services/ServicesRegistration.h"
#include "support/GameTest.h"

/// An ad service that records what the game asks of it.
class FakeAds : public AdProvider {
public:
    std::vector<bool> initialised;
    std::vector<int> loads, shows;
    // Changes only when a test sets it. A load request does not make a video available.
    bool available = false;
    void Initialize(bool consent) override { initialised.push_back(consent); }
    bool IsRewardedVideoAvailable(int) override { return available; }
    void ShowRewardedVideo(int placement) override { shows.push_back(placement); }
    void LoadRewardedVideo(int placement) override { loads.push_back(placement); }
};

/// An analytics sink that keeps events, or fails with `error` when it is set.
class FakeSink : public AnalyticsSink {
public:
    std::vector<AnalyticsEvent> events;
    std::string error;
    void Write(const AnalyticsEvent& e) override {
        // The throw comes before the event is stored, so a failed write leaves no record.
        if (!error.empty()) throw AnalyticsError(error);
        events.push_back(e);
    }
};

/// An engine with the UI module, the fake ad service and analytics sink, and no consent given.
class GameServicesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Screen::SetSize(1280, 720);
        SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
        RegisterUiTypes();
        RegisterAdsTypes();
        RegisterNativeTypes();
        RegisterServicesTypes();
        CustomAnalytics::ConsentValue = -1;
        AdService::SetProvider(&ads);
        AnalyticsService::SetSink(&sink);
        engine.AddModule(&ui);
    }
    void TearDown() override {
        // The scene unloads while the fakes are still plugged in, as it did when they were set.
        GameTest::TearDown();
        AdService::SetProvider(nullptr);
        AnalyticsService::SetSink(nullptr);
    }
    /// Clicks the shown button bound to TYPE.OPERATION; empty on success, else why not.
    std::string Click(const std::string& type, const std::string& operation) {
        std::string why;
        Button* b = UiDriver::FindButton(type, operation, nullptr, &why);
        if (!b) return "no button " + type + "." + operation + ": " + why;
        return UiDriver::Click(b->gameObject());
    }

    FakeAds ads;
    FakeSink sink;
    UiModule ui;
};
/// The fixture's former name, for tests written against it.
using ServicesTest = GameServicesTest;
