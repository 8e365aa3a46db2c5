#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/AdsRegistration.h"
#include "platform/ads/LocalAdService.h"
#include "platform/native/NativeRegistration.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRegistration.h"
#include "support/EngineTest.h"

/// An engine with the UI module and the local ad service, the game's assets, and ad settings of
/// 2 s load and 5 s video with fill.
class LocalAdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1280, 720);
        SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
        RegisterUiTypes();
        RegisterAdsTypes();
        RegisterNativeTypes();
        Settings::SetBool("ads.fill", true);
        Settings::SetNumber("ads.load_delay_s", 2.0);
        Settings::SetNumber("ads.video_s", 5.0);
        Settings::SetNumber("ads.init_delay_s", 0.5);
        engine.AddModule(&ui);
        engine.AddModule(&ads);
        listener = GameObject::Create("Listener");
    }

    UiModule ui;
    LocalAdService ads;
    GameObject* listener = nullptr;
};
/// The fixture's former name, for tests written against it.
using ServicesTest = LocalAdsTest;
