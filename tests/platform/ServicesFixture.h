#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/AdsRegistration.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/native/NativeRegistration.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRegistration.h"

/// An engine with the UI module and the local ad service, the game's assets, ad settings of
/// 2 s load and 5 s video with fill, and every log line kept.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Screen::SetSize(1280, 720);
        SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
        RegisterUiTypes();
        RegisterAdsTypes();
        RegisterNativeTypes();
        Settings::Clear();
        Settings::SetBool("ads.fill", true);
        Settings::SetNumber("ads.load_delay_s", 2.0);
        Settings::SetNumber("ads.video_s", 5.0);
        Settings::SetNumber("ads.init_delay_s", 0.5);
        engine.AddModule(&ui);
        engine.AddModule(&ads);
        logId = Debug::AddListener([this](const std::string& l) { lines.push_back(l); });
        listener = GameObject::Create("Listener");
    }
    void TearDown() override {
        Debug::RemoveListener(logId);
        UiDriver::ReleaseAll();
        engine.UnloadScene();
        Time::SetTimeScale(1);
        Settings::Clear();
    }
    /// Advances this many seconds of real time in frames of 1/60 s.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) engine.Frame(1.0 / 60);
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    UiModule ui;
    LocalAdService ads;
    Engine engine;
    int logId = 0;
    std::vector<std::string> lines;
    GameObject* listener = nullptr;
};
