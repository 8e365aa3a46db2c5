/*
 * Checks how coroutines started on a Behaviour advance as the engine steps frames, and what ends
 * them early. The routines append to the runner's log as they go, so a test starts one, calls
 * Frames to move the clocks, and reads the progress from the log. The handle tells whether that
 * one routine still runs, and engine.routines().Count() tells whether the engine still holds any.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {
class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    RoutineHandle handle;

    // Uses three kinds of wait in turn, so a test that changes the time scale can tell the scaled
    // clock from the real one.
    Routine Steps() {
        log.push_back("begin");
        co_await Wait(1.0);
        log.push_back("after 1s");
        co_await NextFrame();
        log.push_back("next frame");
        co_await WaitRealtime(0.5);
        log.push_back("after 0.5 real");
    }
    Routine Inner() {
        log.push_back("inner");
        co_await Wait(0.1);
        log.push_back("inner done");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer done");
    }
    // Has no end of its own, so a handle that stops running shows that something outside ended it.
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
    Routine StopsItself() {
        log.push_back("stopping");
        // The owner goes inactive while this routine is still executing, so it must end at the
        // next wait and not be resumed.
        gameObject()->SetActive(false);
        co_await NextFrame();
        log.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    // Declared after engine, since members are initialised in declaration order and the object is
    // created with the engine in place.
    Runner* runner = GameObject::Create("R")->AddComponent<Runner>();
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOnTheScaledAndRealClocks) {
    runner->StartRoutine(runner->Steps());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    Frames(9);
    EXPECT_EQ(runner->log.size(), 1u);
    Frames(1);  // ten frames of 0.1 s: exactly one second, not a frame late
    EXPECT_EQ(runner->log.back(), "after 1s");
    Frames(1);
    EXPECT_EQ(runner->log.back(), "next frame");
    Time::SetTimeScale(0.00001f);  // the pause: real-time waits still run
    // Five frames of 0.1 s make the 0.5 s of real time, while the scaled clock moves only 0.000005
    // s.
    Frames(5);
    EXPECT_EQ(runner->log.back(), "after 0.5 real");
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineResumesItsCaller) {
    runner->StartRoutine(runner->Outer());
    Frames(2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(RoutineTest, StoppedByHandleByDisableAndByDestroy) {
    auto h = runner->StartRoutine(runner->Forever());
    Frames(2);
    runner->StopRoutine(h);
    EXPECT_FALSE(h.running());
    // Taken after the stop, so one more tick in the next two frames would show.
    size_t n = runner->log.size();
    Frames(2);
    EXPECT_EQ(runner->log.size(), n);

    h = runner->StartRoutine(runner->Forever());
    runner->SetEnabled(false);
    EXPECT_FALSE(h.running());
    runner->SetEnabled(true);

    h = runner->StartRoutine(runner->Forever());
    runner->gameObject()->SetActive(false);
    EXPECT_FALSE(h.running());
    runner->gameObject()->SetActive(true);

    h = runner->StartRoutine(runner->Forever());
    Object::Destroy(runner->gameObject());
    Frames(1);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnerEndsSafely) {
    runner->StartRoutine(runner->StopsItself());
    Frames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"stopping"}));
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(RoutineTest, NothingStartsOnAnInactiveObject) {
    runner->gameObject()->SetActive(false);
    auto h = runner->StartRoutine(runner->Forever());
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(runner->log.empty());
}
}
