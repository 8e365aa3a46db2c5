/*
 * Drives tweens through an Engine of its own, calling Frame with a fixed step and checking
 * positions after a counted number of frames. Arrival is the component that finished tweens call
 * by operation name, so SetUp registers its operations before a test uses them. Running tweens
 * outlive a single test unless cleared, which is why TearDown clears them.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenModule.h"
#include "platform/tween/TweenRegistration.h"

namespace {
// A power of two, so adding it 64 times gives exactly 1.0; a step such as 0.01 would gather
// rounding errors and could finish a frame early or late.
constexpr double kStep = 1.0 / 64;

class Arrival : public Behaviour {
public:
    std::vector<double> at;
    std::vector<float> values;
    // Stores the time of the call, so the size of the list is also the number of calls.
    void Arrived() { at.push_back(Time::time()); }
    void ArrivedWith(float v) { values.push_back(v); }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTweenTypes();
        TypeRegistry::Get()
            .Type<Arrival>("Arrival")
            .Op("Arrived", &Arrival::Arrived)
            .Op("ArrivedWith", &Arrival::ArrivedWith);
        engine.AddModule(&module);
    }
    void TearDown() override { Tween::Clear(); }
    void Run(int frames, double dt = kStep) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    TweenModule module;  // outlives the engine, which calls it while unloading
    Engine engine;
};
}

TEST_F(TweenTest, MoveToEndsOnTargetAndCallsItsOperationOnce) {
    GameObject* missile = GameObject::Create("Missile");
    GameObject* launcher = GameObject::Create("Launcher");
    auto* arrival = launcher->AddComponent<Arrival>();
    Tween::MoveTo(missile, {10, 0, 0}, 1.0f, Easing::Linear, "Arrived", launcher);
    // 32 steps are half a second, so a linear move to 10 stands at 5.
    Run(32);
    EXPECT_NEAR(missile->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_TRUE(arrival->at.empty());
    // Frame 63 is still one step short, and frame 64 must finish the move.
    Run(31);
    EXPECT_TRUE(arrival->at.empty());
    Run(1);
    ASSERT_EQ(arrival->at.size(), 1u);
    EXPECT_DOUBLE_EQ(arrival->at[0], 1.0) << "one second after the frame that started it";
    EXPECT_EQ(missile->transform()->position(), Vector3(10, 0, 0));
    Run(30);
    EXPECT_EQ(arrival->at.size(), 1u);
    EXPECT_FALSE(Tween::IsTweening(missile));
}

TEST_F(TweenTest, EasesByTheCurveAndFollowsTheTimeScale) {
    GameObject* a = GameObject::Create("A");
    Tween::MoveTo(a, {0, 8, 0}, 1.0f);
    Run(32);
    // With no easing given, the curve is expected to be OutExpo, so half the time is much more
    // than half the way.
    EXPECT_NEAR(a->transform()->position().y, 8 * Tween::Ease(Easing::OutExpo, 0.5f), 1e-4f);
    EXPECT_GT(a->transform()->position().y, 7.0f) << "the default curve starts fast";

    GameObject* b = GameObject::Create("B");
    auto* arrival = b->AddComponent<Arrival>();
    // At half speed 64 frames give 0.5 s of game time, so b is at 2 of 4; it needs 128 frames in
    // all.
    Time::SetTimeScale(0.5f);
    TweenOptions o;
    o.easing = Easing::Linear;
    // No target is named, so the call goes to the moving object itself, which holds the Arrival.
    o.onComplete = "ArrivedWith";
    o.onCompleteArgument = Value(3.5);
    Tween::MoveTo(b, {4, 0, 0}, 1.0f, o);
    Run(64);
    EXPECT_NEAR(b->transform()->position().x, 2.0f, 1e-4f);
    Run(64);
    EXPECT_EQ(arrival->values, (std::vector<float>{3.5f}));
    // The time scale is global and would slow the tests that follow.
    Time::SetTimeScale(1);
}

TEST_F(TweenTest, StopsWithItsObjectOrWhenStopped) {
    GameObject* launcher = GameObject::Create("Launcher");
    auto* arrival = launcher->AddComponent<Arrival>();
    GameObject* doomed = GameObject::Create("Doomed");
    GameObject* stopped = GameObject::Create("Stopped");
    Tween::MoveTo(doomed, {10, 0, 0}, 0.5f, Easing::Linear, "Arrived", launcher);
    Tween::MoveTo(stopped, {10, 0, 0}, 0.5f, Easing::Linear, "Arrived", launcher);
    Run(8);
    Object::Destroy(doomed);
    Tween::Stop(stopped);
    Vector3 at = stopped->transform()->position();
    Run(64);
    EXPECT_TRUE(arrival->at.empty());
    // A stopped tween leaves its object where it was and does not jump to the target.
    EXPECT_EQ(stopped->transform()->position(), at);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, ANewMoveReplacesTheRunningOneAndInactiveObjectsWait) {
    GameObject* a = GameObject::Create("A");
    auto* arrival = a->AddComponent<Arrival>();
    Tween::MoveTo(a, {10, 0, 0}, 1.0f, Easing::Linear, "Arrived");
    Run(16);
    Tween::MoveTo(a, {0, 0, 10}, 0.5f, Easing::Linear, "Arrived");
    Run(32);
    EXPECT_EQ(arrival->at.size(), 1u) << "only the second move completes";
    EXPECT_EQ(a->transform()->position(), Vector3(0, 0, 10));
    // By now 80 frames have passed since the first move began. It needed 64, so it would have
    // shown itself.
    Run(32);
    EXPECT_EQ(a->transform()->position(), Vector3(0, 0, 10)) << "the first move is gone";

    GameObject* b = GameObject::Create("B");
    TweenOptions linear;
    linear.easing = Easing::Linear;
    Tween::ScaleTo(b, {2, 2, 2}, 0.5f, linear);
    b->SetActive(false);
    // Twice the 32 frames the tween needs, yet the scale must not change while the object is
    // inactive.
    Run(64);
    EXPECT_EQ(b->transform()->localScale, Vector3(1, 1, 1));
    b->SetActive(true);
    // The waiting time does not count: 16 frames are half of 0.5 s, so the scale is halfway from 1
    // to 2.
    Run(16);
    EXPECT_NEAR(b->transform()->localScale.x, 1.5f, 1e-4f);
}
