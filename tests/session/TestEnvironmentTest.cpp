/*
 * Runs the GameTest fixture twice inside one test to prove that its setup and teardown isolate
 * tests from each other. The first probe changes global state through a table of actions, and also
 * leaves an object and a log line; the second is then set up and each change is looked for.
 * Baselines are read before either probe runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/GameTest.h"

namespace {

/// One run of the fixture as gtest drives it, so that two can follow each other in one test.
class Probe : public GameTest {
public:
    using GameTest::SetUp;
    using GameTest::TearDown;
    // Test declares this pure virtual, so Probe needs a body to be instantiated, though nothing
    // here calls it.
    void TestBody() override {}
    // Usable only until TearDown, which destroys the engine behind the reference.
    Engine& TheEngine() { return engine; }
    const std::vector<std::string>& Lines() const { return lines; }
};

/// What a test may leave behind, and how the next one would see it.
struct Leftover {
    const char* what;
    std::function<void()> leave;
    std::function<bool()> clean;
};

TEST(TestEnvironmentTest, WhatOneTestLeavesBehindTheNextDoesNotSee) {
    const float look = Input::lookSensitivity;
    const int screenW = Screen::width();
    const Vector2 window = Input::windowSize();
    const bool online = Application::internetReachable;
    const std::string root = SceneFiles::AssetsRoot();
    float firstRandom = 0;
    {
        // Seeds, draws the first number and seeds again, so the generator is left at its start.
        // The random entry's check compares one fresh draw with this value, so it must be the
        // first draw after SetUp.
        Random::InitState(Random::StartSeed);
        firstRandom = Random::value();
        Random::InitState(Random::StartSeed);
    }

    const Leftover cases[] = {
        {"a setting", [] { Settings::SetBool("probe.on", true); }, [] { return !Settings::GetBool("probe.on"); }},
        {"a stored key", [] { PlayerPrefs::SetInt("coins", 900); }, [] { return !PlayerPrefs::HasKey("coins"); }},
        {"the time scale", [] { Time::SetTimeScale(0.25f); }, [] { return Time::timeScale() == 1.0f; }},
        {"the clock", [] { Time::BeginFrame(5.0); }, [] { return Time::time() == 0 && Time::frameCount() == 0; }},
        {"a held key", [] { Input::InjectKey("space", true); }, [] { return !Input::GetKey("space"); }},
        {"a look speed", [] { Input::lookSensitivity = 2.5f; }, [&] { return Input::lookSensitivity == look; }},
        {"the window size", [] { Input::SetWindowSize(320, 200); }, [&] { return Input::windowSize() == window; }},
        {"the screen size", [] { Screen::SetSize(320, 200); }, [&] { return Screen::width() == screenW; }},
        {"the assets folder", [] { SceneFiles::SetAssetsRoot("/nowhere"); },
         [&] { return SceneFiles::AssetsRoot() == root; }},
        {"the network", [] { Application::internetReachable = false; },
         [&] { return Application::internetReachable == online; }},
        {"a shifted clock", [] { DateTime::clockOffsetTicks = 12345; }, [] { return DateTime::clockOffsetTicks == 0; }},
        {"random numbers drawn", [] { Random::InitState(7); }, [&] { return Random::value() == firstRandom; }},
        {"the level played", [] { GameConstants::currentLevel = 9; }, [] { return GameConstants::currentLevel == 0; }},
        {"a level's outcome", [] { GameConstants::levelFailed = true; }, [] { return !GameConstants::levelFailed; }},
    };

    {
        Probe first;
        first.SetUp();
        GameObject::Create("Leftover");
        Debug::Log("from the first test");
        // Must run after SetUp, which would otherwise reset the changes before they could be left
        // behind.
        for (const Leftover& c : cases) c.leave();
        first.TearDown();
    }
    Probe next;
    // The globals have now been reset twice, by the first TearDown and by this call, so the checks
    // see what a following test body would start with.
    next.SetUp();
    for (const Leftover& c : cases) EXPECT_TRUE(c.clean()) << c.what;
    int objects = 0;
    next.TheEngine().ForEachObject([&](GameObject*) { ++objects; });
    EXPECT_EQ(objects, 0) << "objects of the first test";
    EXPECT_TRUE(next.Lines().empty()) << "log lines of the first test";
    // gtest does not drive a probe built by hand. Without this call the log would keep a listener
    // that points to a destroyed object.
    next.TearDown();
}

}  // namespace
