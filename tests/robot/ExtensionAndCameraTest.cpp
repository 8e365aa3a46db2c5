/*
 * Runs the robot fixture frame by frame to check health, weapon mounts, the follow camera, camera
 * shake, a screen turner and trail length. Input axes, the controller's state or a field are set
 * first, then frames are run and the result is read from the components. Several tests repeat a
 * second of play at different frame rates, since rates must give the same result while per-frame
 * steps must not. ShakeTest turns the follow camera off, so that the shake alone moves the view.
 */
#include <cmath>

#include "platform/render/TrailRenderer.h"
#include "robot/RobotFixture.h"
#include "robot/ShakeCamera.h"
#include "robot/TrailEffectManager.h"
#include "robot/screenRotation.h"

namespace {

TEST_F(RobotTest, HealthIsDoubledOnEnableAndClampedBothWays) {
    EXPECT_FLOAT_EQ(ext->healthLeft, 200);
    EXPECT_FLOAT_EQ(ext->totalHealth, 200);
    EXPECT_FLOAT_EQ(ext->normalizeHealth(), 1);

    // From 200, damage of 30 leaves 170, a share of 0.85. Healing by 50 would give 220 and is cut
    // to 200, and damage of 500 is cut at 0. Each change reports one event with the new share.
    ext->ApplyDamage(30);
    ext->AddHealth(50);
    ext->ApplyDamage(500);
    ASSERT_EQ(events->health.size(), 3u);
    EXPECT_FLOAT_EQ(events->health[0], 0.85f);
    EXPECT_FLOAT_EQ(events->health[1], 1) << "healing stops at full health";
    EXPECT_FLOAT_EQ(events->health[2], 0) << "damage stops at nothing";
    EXPECT_FLOAT_EQ(ext->healthLeft, 0);

    ext->SetEnabled(false);
    ext->SetEnabled(true);
    EXPECT_FLOAT_EQ(ext->totalHealth, 400) << "every enable doubles again";
}

TEST_F(RobotTest, DamageAfterTheLevelEndedIsIgnored) {
    for (bool* flag : {&GameConstants::levelComplete, &GameConstants::levelFailed}) {
        *flag = true;
        // The flag is raised just for this call and lowered again, so each flag is tested alone
        // and neither leaks into later tests.
        ext->ApplyDamage(40);
        *flag = false;
    }
    EXPECT_FLOAT_EQ(ext->healthLeft, 200);
    EXPECT_TRUE(events->health.empty());
}

TEST_F(RobotTest, FlyParticlesAndWeaponMountsAreShownByTheirSwitches) {
    ext->SetFlyParticles(true);
    // The repeated call shows that switching on twice leaves the particles on and does not toggle
    // them.
    ext->SetFlyParticles(true);
    EXPECT_TRUE(particles->activeSelf());
    ext->SetFlyParticles(false);
    EXPECT_FALSE(particles->activeSelf());
    ext->flyParticles.clear();
    // With the list empty there is nothing to switch; the test just needs the call to return.
    ext->SetFlyParticles(true);

    GameObject* gun = engine.CreateObject("MiniGun", robotObject->transform());
    GameObject* launcher = engine.CreateObject("RocketLauncher", robotObject->transform());
    gun->SetActive(false);
    launcher->SetActive(false);
    ext->miniGun = gun;
    ext->rocketLauncher = launcher;
    ext->ShowWeaponary();
    EXPECT_TRUE(gun->activeSelf());
    EXPECT_TRUE(launcher->activeSelf());
}

TEST_F(RobotTest, CameraPullsInAtOnceBeforeAWallAndGlidesBackOut) {
    Frames(30);
    ASSERT_NEAR(follow->curDist, follow->heroDistance, 1e-3f);
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->localPosition = {0, 2, -2.5f};
    // The wall's face towards the robot is at z -2.4.
    wall->AddComponent<BoxCollider>()->size = {10, 10, 0.2f};
    Frames(2);
    const Vector3 start = robotObject->transform()->position() + Vector3{0, follow->heroHeight, 0};
    // The camera stops short by offsetFromWall, so adding that back to its distance gives where
    // the wall should be along the line.
    const float wallDistance = follow->curDist + follow->offsetFromWall;
    EXPECT_LT(follow->curDist, 2.5f);
    // The camera stays on the robot's side of the wall, 0.1 short of it along the line.
    EXPECT_GT(camera->transform()->position().z, -2.4f);
    RaycastHit hit;
    // The line is stretched to three times the camera's distance so that it runs on past the
    // camera and reaches the wall.
    ASSERT_TRUE(Physics::Linecast(start, start + (camera->transform()->position() - start) * 3.0f, hit));
    EXPECT_NEAR(hit.distance, wallDistance, 0.05f);

    Object::Destroy(wall->gameObject());
    Frames(1);
    const float before = follow->curDist;
    Frames(1);
    // Going out, a frame covers 0.02 * 5 = 0.1 of the gap that is left: with 2 still to go, it
    // moves 0.2.
    EXPECT_NEAR(follow->curDist, before + (follow->desDist - before) * 0.02f * 5, 1e-3f);
}

TEST_F(RobotTest, PitchLimitsFollowTakeOffAndLanding) {
    // The aim's pitch: while the robot rises the view itself may look up less (the climbing view).
    auto pitch = [&] { return -std::asin(follow->AimForward().y) * Mathf::Rad2Deg; };
    // Holding this axis at -1 drives the pitch up to its lower-view limit, which is 60 here, 5
    // once StopFlying has been called. The opposite axis later finds the upward limit of -50 in
    // flight.
    Input::SetAxis("Vertical_Touch", -1);
    Frames(20);
    EXPECT_NEAR(pitch(), 60, 1e-2f) << "before any request the editor range holds";
    ctrl->StopFlying();
    Frames(1);
    EXPECT_NEAR(pitch(), 5, 1e-2f);
    Frames(20);
    EXPECT_NEAR(pitch(), 5, 1e-2f) << "dragging has no lasting effect";
    ctrl->StartFlying();
    Input::SetAxis("Vertical_Touch", 1);
    Frames(30);
    EXPECT_NEAR(pitch(), -50, 1e-2f);
}

TEST_F(RobotTest, IdleOrbitTurnsTheCameraAloneUntilTheStickMoves) {
    // Ten frames amount to 0.2 s of game time, so the orbit comes to 0.2 * 60 * 0.5 * 200 * 0.02 =
    // 24 degrees.
    Input::SetAxis("Horizontal_Touch", 0.5f);
    Frames(10);
    EXPECT_EQ(follow->camState, CameraState::Orbit);
    EXPECT_FALSE(ctrl->canRotate);
    // A held look axis turns at 0.5 x 200 x 0.02 degrees per 60 Hz frame, for 0.2 s.
    EXPECT_NEAR(follow->xAngl, 0.2f * 60 * 0.5f * 200 * 0.02f, 1e-2f);
    // The camera has orbited, yet the robot still faces its old way.
    EXPECT_NEAR(robotObject->transform()->eulerAngles().y, 0, 1e-3f);

    // The look axis is let go first, so the turn that follows comes from the stick alone.
    Input::ReleaseAxis("Horizontal_Touch");
    Input::SetAxis("Vertical", 1);
    Frames(1);
    EXPECT_EQ(follow->camState, CameraState::ThirdPerson);
    EXPECT_TRUE(ctrl->canRotate);
    const float yaw = robotObject->transform()->eulerAngles().y;
    EXPECT_GT(yaw, 1);
    EXPECT_LT(yaw, 20) << "part-way";
}

TEST_F(RobotTest, TheTurnTowardsTheOrbitedCameraIsTheSameAtAnyFrameRate) {
    // Where the robot heads after an orbit must not depend on how long the first frame with the
    // stick was.
    for (double dt : {1.0 / 60, 1.0 / 20, 1.0 / 144}) {
        SCOPED_TRACE(dt);
        Input::ReleaseAxis("Vertical");
        // Each frame rate starts with the robot facing straight ahead; otherwise the turn from the
        // round before would be added in.
        robotObject->GetComponent<Rigidbody>()->SetRotation(Quat::identity);
        Frames(2);
        ASSERT_EQ(follow->camState, CameraState::Orbit);
        follow->xAngl = 40;
        Frames(1);
        Input::SetAxis("Vertical", 1);
        // The stick reaches the robot on the next physics step, which a short frame may not hold.
        for (int i = 0; i < 10 && follow->camState == CameraState::Orbit; ++i) engine.Frame(dt);
        ASSERT_EQ(follow->camState, CameraState::ThirdPerson);
        // The turn covers 35/60 of the 40 degrees, about 23.3, whichever frame length was used.
        EXPECT_NEAR(robotObject->transform()->eulerAngles().y, 40 * 35.0f / 60, 1.0f) << "a little over half the way";
    }
}

TEST_F(RobotTest, HeldLookInputTurnsAsFastAtAnyFrameRateWhileADragMovesPerFrame) {
    // Degrees turned in one second at a frame rate: held keys and sticks are rates, the touch
    // pad is a distance moved each frame.
    auto turned = [&](double fps, bool held) {
        // Both angles start from zero, so the values returned are the degrees turned in this run.
        follow->xAngl = 0;
        follow->yAngl = 0;
        if (held) {
            Input::SetAxis("Horizontal_Touch", 0.5f);
            Input::SetAxis("Vertical_Touch", -0.1f);
        }
        const int frames = static_cast<int>(std::lround(fps));
        // As many frames as the rate has per second, each 1/fps long, so every run lasts one
        // second.
        for (int i = 0; i < frames; ++i) {
            if (!held) {
                // A drag is reported afresh before each frame, while the held axis above is set
                // once and stays.
                Input::SetVirtualAxis("Horizontal_Touch", this, 0.5f);
                Input::SetVirtualAxis("Vertical_Touch", this, -0.1f);
            }
            engine.Frame(1.0 / fps);
        }
        Input::ReleaseAxis("Horizontal_Touch");
        Input::ReleaseAxis("Vertical_Touch");
        // Removes the virtual axes registered under this test, so the next held run is not mixed
        // with a drag.
        Input::ClearVirtualAxis(this);
        return Vector2{follow->xAngl, follow->yAngl};
    };
    for (double fps : {20.0, 60.0, 144.0}) {
        SCOPED_TRACE(fps);
        Vector2 held = turned(fps, true);
        // A held axis gives 60 * 0.5 * 200 * 0.02 = 120 degrees at any rate, and the vertical one
        // 24, positive because its axis is negative.
        EXPECT_NEAR(held.x, 60 * 0.5f * 200 * 0.02f, 0.5f);
        EXPECT_NEAR(held.y, 60 * 0.1f * 200 * 0.02f, 0.5f);
        Vector2 dragged = turned(fps, false);
        // A drag of 0.5 moves 2 degrees a frame: 40 at 20 fps, 288 at 144.
        EXPECT_NEAR(dragged.x, fps * 0.5f * 200 * 0.02f, 0.5f) << "one step per frame";
    }
}

class ShakeTest : public RobotTest {
protected:
    ShakeCamera* shake = nullptr;
    void SetUp() override {
        RobotTest::SetUp();
        // Without this the follow camera would place the camera too, and the offsets measured
        // below would not be the shake's own.
        follow->SetEnabled(false);
        shake = camera->AddComponent<ShakeCamera>();
        shake->shakePosition = true;
        shake->shakeRotation = true;
    }
    // Counts frames until the shake ends. The cap of 100 turns a shake that never stops into a
    // failed count instead of a hang.
    int FramesUntilStill() {
        int n = 0;
        while (shake->isShakeRunning && n < 100) {
            engine.Frame(1.0 / 60);
            ++n;
        }
        return n;
    }
};

TEST_F(ShakeTest, DecaysByItsRateAndLeavesTheLastPose) {
    struct Case {
        float intensity;
        // The strength falls by about 0.02 a frame, so 0.2 lasts ten frames and 0.03 about two.
        // One frame either way is allowed below.
        int frames;
    } cases[] = {{0.2f, 10}, {0.03f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        camera->transform()->SetPosition({0, 2, -5});
        shake->shakeIntensity = c.intensity;
        shake->DoShake();
        EXPECT_TRUE(shake->isShakeRunning);
        const int n = FramesUntilStill();
        EXPECT_GE(n, c.frames - 1);
        EXPECT_LE(n, c.frames + 1);
        const float off = Vec3::Distance(camera->transform()->position(), shake->OriginalPos);
        // The shake ends on its last displaced pose, so a caller must not expect the camera back
        // at OriginalPos.
        EXPECT_GT(off, 0) << "not put back";
        EXPECT_LE(off, c.intensity);
    }
}

TEST_F(ShakeTest, ARunningShakeIsNotRestartedButTakesTheNewPose) {
    shake->shakeIntensity = 0.2f;
    shake->DoShake();
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    camera->transform()->SetPosition({3, 2, -5});
    // The second call moves the centre of the shake to x 3 but does not refill its strength, so
    // the total stays within the first shake's ten frames.
    shake->DoShake();
    EXPECT_FLOAT_EQ(shake->OriginalPos.x, 3);
    const int n = FramesUntilStill();
    EXPECT_LE(n, 10) << "the first shake goes on to its end";
    EXPECT_NEAR(camera->transform()->position().x, 3, 0.2f);
}

TEST_F(ShakeTest, ALongMinigunBurstShakesAroundTheRestPoseWithoutDrifting) {
    camera->transform()->SetPosition({0, 2, -5});
    const Quaternion rest = camera->transform()->localRotation;
    // Ten seconds of fire: the gun asks for a light shake whenever none is running.
    for (int frame = 0; frame < 600; ++frame) {
        if (!shake->isShakeRunning) {
            shake->shakeIntensity = 0.03f;
            shake->DoShake();
        }
        engine.Frame(1.0 / 60);
        // Measured from a fixed point and not from the last rest pose, so even a tiny drift at
        // each restart would add up over the 600 frames and fail.
        ASSERT_LE(Vec3::Distance(camera->transform()->position(), Vector3{0, 2, -5}), 0.03f + 1e-4f) << frame;
        const Quaternion q = camera->transform()->localRotation;
        // Each of the four quaternion parts may be off by 0.2 * 0.03 = 0.006, which is 0.024 for
        // their sum.
        ASSERT_LE(std::abs(q.w - rest.w) + std::abs(q.x - rest.x) + std::abs(q.y - rest.y) + std::abs(q.z - rest.z),
                  4 * 0.2f * 0.03f + 1e-4f)
            << frame;
    }
}

TEST_F(RobotTest, ScreenRotationTurnsFortyDegreesPerSecondAgainstTheAxis) {
    auto* turner = GameObject::Create("Turner")->AddComponent<screenRotation>();
    for (float axis : {1.0f, -1.0f}) {
        SCOPED_TRACE(axis);
        turner->angleH = 0;
        Input::SetAxis("Horizontal_Touch", axis);
        for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
        EXPECT_NEAR(turner->angleH, 40 * axis, 1e-3f);
        EXPECT_FLOAT_EQ(turner->horizontalMovementValue, axis);
        const Vector3 f = turner->transform()->forward();
        // atan2 gives a signed yaw, so a turn against the axis reads as -40 and not as 320.
        EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, -40 * axis, 1e-2f);
    }
    Input::SetAxis("Horizontal_Touch", 3);
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(turner->horizontalMovementValue, 1) << "clamped";
}

TEST_F(RobotTest, TrailBreathesAroundATenthOfASecond) {
    struct Case {
        float start;
        // Steps are 0.05 long. A trail of 0.5 shrinks to 0.45 and then 0.4; one of 0.08 holds at
        // first and then grows to 0.13.
        float afterFirst, afterSecond;
    } cases[] = {{0.5f, 0.45f, 0.4f}, {0.08f, 0.08f, 0.13f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        GameObject* go = GameObject::Create("Trail");
        // The object is inactive while it is built, so the trail's start time is set before the
        // manager runs.
        go->SetActive(false);
        auto* trail = go->AddComponent<TrailRenderer>();
        trail->time = c.start;
        go->AddComponent<TrailEffectManager>();
        go->SetActive(true);
        Frames(1);
        EXPECT_NEAR(trail->time, c.afterFirst, 1e-5f);
        Frames(5);
        EXPECT_NEAR(trail->time, c.afterSecond, 1e-5f);
        for (int i = 0; i < 100; ++i) Frames(1);
        // The range is one step to either side of 0.1, since the length keeps swinging and does
        // not come to rest.
        EXPECT_GE(trail->time, 0.05f - 1e-5f);
        EXPECT_LE(trail->time, 0.15f + 1e-5f) << "settles around 0.1 s";
        Object::Destroy(go);
    }
}

}
