/*
 * Drives the fly camera with injected keys and checks where it goes and where it looks. Each check
 * holds some keys for one second of simulated time and compares the distance moved, so checks can
 * follow one another without resetting the camera.
 */
#include <gtest/gtest.h>

#include "city/FlyCam.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"

namespace {
class FlyCamTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddModule(&input);
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition({0, 50, 0});
        go->transform()->SetEulerAngles({0, 90, 0});
        cam = go->AddComponent<FlyCam>();
        // At 10 units a second, a hold of one second moves the camera by 10.
        cam->speed = 10;
    }
    void TearDown() override {
        // Key state is static and would otherwise carry over into the next test.
        Input::Reset();
        engine.UnloadScene();
        engine.RemoveModule(&input);
    }
    /// Holds the keys for one second and returns how far the camera went.
    Vector3 Hold(std::initializer_list<const char*> keys) {
        Vector3 start = cam->transform()->position();
        for (const char* k : keys) Input::InjectKey(k, true);
        for (int i = 0; i < 50; ++i) engine.Frame(0.02);
        for (const char* k : keys) Input::InjectKey(k, false);
        // Lets the engine see the release before the next hold. The position is read afterwards,
        // and even one extra step of 10 * 0.02 = 0.2 stays within the default tolerance of 0.3.
        engine.Frame(0.02);
        return cam->transform()->position() - start;
    }
    InputModule input;
    Engine engine;
    FlyCam* cam = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 0.3f) {
    EXPECT_LT(glm::length(a - b), tol) << a.x << ", " << a.y << ", " << a.z;
}
}

TEST_F(FlyCamTest, KeysMoveAlongTheViewAndShiftGoesFaster) {
    // Facing +x (yaw 90): W goes east, D south, E up, Q down.
    ExpectNear(Hold({"W"}), {10, 0, 0});
    ExpectNear(Hold({"D"}), {0, 0, -10});
    ExpectNear(Hold({"E"}), {0, 10, 0});
    ExpectNear(Hold({"Q"}), {0, -10, 0});
    // The faster speed makes a single step longer as well, hence the wider tolerance.
    ExpectNear(Hold({"W", "Left Shift"}), {10 * cam->fastFactor, 0, 0}, 1.2f);
}

TEST_F(FlyCamTest, ArrowKeysTurnAndPitchStopsShortOfStraightDown) {
    Hold({"Left"});
    // One second of turning takes the yaw from 90 to 0, so the camera now faces +z, as the next
    // move confirms.
    EXPECT_NEAR(cam->transform()->eulerAngles().y, 0, 1.0f);
    ExpectNear(Hold({"W"}), {0, 0, 10});
    Hold({"Down"});
    // Together the two bounds put the pitch between about 64 and 90 degrees down, without reaching
    // straight down.
    EXPECT_GT(cam->transform()->forward().y, -1.0f);
    EXPECT_LT(cam->transform()->forward().y, -0.9f);
}
