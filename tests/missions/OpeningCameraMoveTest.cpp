/*
 * Checks the opening camera move, first its progress curve alone, then a camera driven by engine
 * frames with physics present. MoveTest leaves the camera inactive, so a test can turn it or put
 * up a wall before the move starts.
 */
#include <gtest/gtest.h>

#include "missions/OpeningCameraMove.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"

namespace {

// Progress counts from the end of the delay: t 5, delay 2, duration 6 is half way. It stays within
// 0 to 1, and a zero duration jumps from 0 to 1.
TEST(OpeningCameraMove, EasedProgressOverTheOpening) {
    struct Case {
        float t, delay, duration, expected;
    } cases[] = {
        {0, 0, 6, 0},    {3, 0, 6, 0.5f}, {6, 0, 6, 1},    {9, 0, 6, 1},    {1, 2, 6, 0},
        {5, 2, 6, 0.5f}, {-1, 0, 6, 0},   {0.5f, 1, 0, 0}, {1.5f, 1, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(OpeningCameraMove::Progress(c.t, c.delay, c.duration), c.expected, 1e-5f)
            << "t " << c.t << " delay " << c.delay << " duration " << c.duration;
    EXPECT_LT(OpeningCameraMove::Progress(0.3f, 0, 6), 0.3f / 6) << "eased in: slower than linear at first";
}

class MoveTest : public ::testing::Test {
protected:
    Engine engine;
    PhysicsModule physics;
    GameObject* cam = nullptr;
    OpeningCameraMove* move = nullptr;

    void SetUp() override {
        engine.AddModule(&physics);
        cam = GameObject::Create("CutSceneCam");
        cam->SetActive(false);
        cam->transform()->localPosition = {0, 3, 0};
        cam->AddComponent<Camera>();
        move = cam->AddComponent<OpeningCameraMove>();
        move->travel = {2, 1, 4};
        move->pan = -20;
        move->duration = 2;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine.Frame(0.02);
    }
};

// Height goes from 3 to 4, and a yaw of 90 with a pan of -20 ends at 70.
TEST_F(MoveTest, TravelsInItsOwnAxesAndTurns) {
    cam->transform()->localRotation = Quat::Euler(0, 90, 0);
    cam->SetActive(true);
    Run(3);
    const Vector3 p = cam->transform()->position();
    // Facing +x: its forward is world +x, its right world -z.
    EXPECT_NEAR(p.x, 4, 1e-3f);
    EXPECT_NEAR(p.y, 4, 1e-3f);
    EXPECT_NEAR(p.z, -2, 1e-3f);
    EXPECT_NEAR(cam->transform()->eulerAngles().y, 70, 1e-2f);
}

// The wall's near face is at z 2.9, and 0.3 of clearance makes the limit 2.6, short of the free
// travel to 4. A yaw of -20 reads back as 340.
TEST_F(MoveTest, StopsBeforeAWallAndKeepsTurning) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->localPosition = {0, 3, 3};
    wall->AddComponent<BoxCollider>()->size = {20, 20, 0.2f};
    cam->SetActive(true);
    Run(3);
    EXPECT_LT(cam->transform()->position().z, 3 - 0.1f - 0.3f) << "the lens stays out of the wall";
    EXPECT_GT(cam->transform()->position().z, 1) << "it got some way before stopping";
    EXPECT_NEAR(cam->transform()->eulerAngles().y, 340, 1e-2f);
}

}  // namespace
