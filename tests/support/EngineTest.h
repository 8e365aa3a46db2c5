#pragma once
// Links platform_ui (and through it platform_input and platform_render) and platform_store.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/DateTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneData.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UiDriver.h"

/// The environment an engine test runs in: an engine of its own, every log line kept in `lines`
/// (and not echoed), and after the test every piece of global state the engine keeps (settings,
/// stored keys, clock, input, screen and window size, random numbers, the application's flags,
/// the assets folder, the log's echo) put back as the process started with it, so that no test
/// sees what another left behind.
///
/// Fixtures declare their modules as members and add them in SetUp; they call EngineTest::SetUp
/// first and EngineTest::TearDown last. The engine goes in TearDown, while those modules still
/// exist, so the scene unloads through them as it does in the game.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : owned_(std::make_unique<Engine>()), engine(*owned_) {}

    void SetUp() override {
        // Also before the test: a test of a fixture not built on this one may have run first.
        ResetGlobalState();
        Debug::SetEcho(false);
        logId_ = Debug::AddListener([this](const std::string& l) { lines.push_back(l); });
    }

    void TearDown() override {
        Debug::RemoveListener(logId_);
        UiDriver::ReleaseAll();
        owned_.reset();
        ResetGlobalState();
    }

    /// Advances this many seconds in frames of `dt`.
    void Run(double seconds, double dt = 1.0 / 60) {
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) engine.Frame(dt);
    }
    /// How many times exactly this line was logged.
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    /// Everything a fresh process has, taken before the first test changes any of it.
    struct Globals {
        std::string assetsRoot;
        int screenW, screenH;
        Vector2 windowSize;
        float dragSensitivity, lookSensitivity, stickSensitivity;
        bool invertLookY;
        bool allowLaunch, internetReachable;
        std::string dataPath, lastOpenedURL;
        int64_t clockOffsetTicks;
    };
    static const Globals& Pristine() {
        static const Globals g{SceneFiles::AssetsRoot(),  Screen::width(),
                               Screen::height(),          Input::windowSize(),
                               Input::dragSensitivity,    Input::lookSensitivity,
                               Input::stickSensitivity,   Input::invertLookY,
                               Application::allowLaunch,  Application::internetReachable,
                               Application::dataPath,     Application::lastOpenedURL,
                               DateTime::clockOffsetTicks};
        return g;
    }

    static void ResetGlobalState() {
        const Globals& g = Pristine();
        Settings::Clear();
        PlayerPrefs::Close();
        PlayerPrefs::DeleteAll();
        Time::Reset();
        Input::Reset();
        Input::SetWindowSize(static_cast<int>(g.windowSize.x), static_cast<int>(g.windowSize.y));
        Input::dragSensitivity = g.dragSensitivity;
        Input::lookSensitivity = g.lookSensitivity;
        Input::stickSensitivity = g.stickSensitivity;
        Input::invertLookY = g.invertLookY;
        Screen::SetSize(g.screenW, g.screenH);
        SceneFiles::SetAssetsRoot(g.assetsRoot);
        Application::allowLaunch = g.allowLaunch;
        Application::internetReachable = g.internetReachable;
        Application::dataPath = g.dataPath;
        Application::lastOpenedURL = g.lastOpenedURL;
        DateTime::clockOffsetTicks = g.clockOffsetTicks;
        Random::InitState(Random::StartSeed);
        Debug::SetEcho(true);
    }

private:
    std::unique_ptr<Engine> owned_;
    int logId_ = 0;

protected:
    Engine& engine;
    std::vector<std::string> lines;
};
