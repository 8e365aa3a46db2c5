#pragma once
// Links game_session besides what EngineTest needs.
#include "session/GameConstants.h"
#include "support/EngineTest.h"

/// EngineTest with the session's state too: the messages one level load leaves for the next
/// (level, robot, outcome) start and end as a new run has them.
class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameConstants::ResetForNewRun();
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameConstants::ResetForNewRun();
    }
};
