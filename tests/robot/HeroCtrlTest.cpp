/*
 * Runs the robot controller through walking, take-off, flight, carrying, wall running and landing,
 * and checks body, animator, camera limits and announcements after set numbers of frames.
 * StartFlying and StopFlying change particles and pitch limits at once, while the state itself
 * follows in a physics step and is announced when the pulse is over. Frames are 0.02 seconds long,
 * so frame counts stand for times: 10 frames are 0.2 seconds. Tests that need flight from the
 * start call Fly() first, and those that need a fixed view switch the follow camera off so that it
 * cannot move the camera back.
 */
#include <cmath>

#include "robot/RobotFixture.h"

namespace {

TEST_F(RobotTest, StartsWalkingOnTheGroundWithTheStartUpSettings) {
    EXPECT_EQ(ctrl->baseState, BaseState::Base);
    EXPECT_TRUE(ctrl->Grounded());
    EXPECT_FLOAT_EQ(body->mass(), 3);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
    // The pair of layers must already be set to ignore each other by the controller's start-up.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_FLOAT_EQ(animator()->speed, 1.2f);
    EXPECT_FLOAT_EQ(animator()->GetLayerWeight(1), 1);
    EXPECT_EQ(ctrl->cam.get(), camera);
    EXPECT_EQ(ctrl->bones.size(), 3u);
}

TEST_F(RobotTest, TakeOffAndLandingSettleWithOneAnnouncementEach) {
    ctrl->StartFlying();
    EXPECT_TRUE(particles->activeSelf()) << "particles come on with the request";
    EXPECT_EQ(follow->minAngleY, -50);
    EXPECT_EQ(follow->maxAngleY, 60);
    Frames(1);
    EXPECT_EQ(ctrl->baseState, BaseState::Fly);
    EXPECT_FALSE(body->useGravity());
    // Checked one frame after the request, while the upward push of 5 is still almost whole. The
    // tolerance leaves room for the damping of a single step.
    EXPECT_NEAR(body->velocity().y, 5.0f, 0.2f);
    EXPECT_EQ(ctrl->currentSet(), "fly");
    EXPECT_TRUE(animator()->GetBool("Jump"));
    EXPECT_EQ(events->flyingStopped, 0);
    Frames(10);
    // The count goes from 0 to 1 in these ten frames, and the recorded state is true for flying.
    // The landing below adds a second entry with false.
    ASSERT_EQ(events->flyingStopped, 1);
    EXPECT_TRUE(events->statesAtStop[0]);
    EXPECT_FALSE(ctrl->doFly) << "the pulse is over";

    ctrl->StopFlying();
    EXPECT_FALSE(particles->activeSelf());
    EXPECT_EQ(follow->minAngleY, 5);
    EXPECT_EQ(follow->maxAngleY, 5);
    Frames(1);
    EXPECT_EQ(ctrl->baseState, BaseState::Base);
    EXPECT_TRUE(body->useGravity());
    EXPECT_FLOAT_EQ(body->drag(), ctrl->baseDrag);
    EXPECT_EQ(ctrl->currentSet(), "baseC");
    Frames(10);
    ASSERT_EQ(events->flyingStopped, 2);
    EXPECT_FALSE(events->statesAtStop[1]);
    EXPECT_TRUE(ctrl->isNotFlying) << "keeps the landed robot from taking off on the same pulse";
    // Two more seconds without a request must change nothing, neither the state nor the number of
    // announcements.
    Frames(100);
    EXPECT_EQ(ctrl->baseState, BaseState::Base);
    EXPECT_EQ(events->flyingStopped, 2);
}

TEST_F(RobotTest, RequestsInTheStateAlreadyReachedAnnounceAtOnce) {
    // The robot already walks, so no state change will come that could trigger the announcement.
    // It has to be made inside the call, which is why no frame is run before the checks.
    ctrl->StopFlying();
    EXPECT_EQ(events->flyingStopped, 1);
    EXPECT_TRUE(ctrl->isNotFlying);
    EXPECT_FALSE(ctrl->doFly);
    EXPECT_EQ(follow->minAngleY, 5);

    Fly();
    const int before = events->flyingStopped;
    // Sets the request flag by hand as if one were pending, to show that a call in the reached
    // state clears it.
    ctrl->isFlying = true;
    ctrl->StartFlying();
    EXPECT_EQ(events->flyingStopped, before + 1);
    EXPECT_FALSE(ctrl->isFlying);
    EXPECT_FALSE(ctrl->isNotFlying);
    EXPECT_FALSE(ctrl->doFly);
    EXPECT_EQ(follow->minAngleY, -50);
    EXPECT_EQ(follow->maxAngleY, 60);
}

TEST_F(RobotTest, TakeOffWithoutAFlyingSetPushesEveryTenthOfASecond) {
    // With both flying sets gone there is nothing to switch to, so gravity goes off but the state
    // stays Base and no stop is announced.
    ctrl->animCtrl.fly = nullptr;
    ctrl->animCtrl.flyWithPersonInHand = nullptr;
    ctrl->StartFlying();
    Frames(1);
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(ctrl->baseState, BaseState::Base);
    // 30 frames are 0.6 s, enough for about six pushes. The height of more than 1 is their
    // combined result.
    Frames(30);
    EXPECT_EQ(events->flyingStopped, 0);
    EXPECT_GT(body->transform()->position().y, 1.0f) << "the pushes repeat while the request repeats";
}

TEST_F(RobotTest, CombatRequestEndsBaseStepsBeforeTakeOff) {
    ctrl->doCombat = true;
    ctrl->StartFlying();
    // Half a second with combat requested: the step ends before the take-off part, so gravity
    // stays on and the request is not taken up.
    Frames(25);
    EXPECT_EQ(ctrl->baseState, BaseState::Base);
    EXPECT_TRUE(body->useGravity());
    EXPECT_FALSE(ctrl->isFlying);
    EXPECT_EQ(events->flyingStopped, 0);
    ctrl->doCombat = false;
    // StartFlying is not called a second time. The first request is still repeating and succeeds
    // once combat no longer stands in its way.
    Frames(12);
    EXPECT_TRUE(ctrl->PlayerState()) << "the repeated request takes off once the pulse is over";
}

TEST_F(RobotTest, FlightSpeedDoesNotDependOnTheStick) {
    Fly();
    for (float v : {0.2f, 1.0f}) {
        SCOPED_TRACE(v);
        // Height and speed are reset for each stick value, so the second pass does not profit from
        // the first.
        body->SetPosition({0, 20, 0});
        body->SetVelocity(Vec3::zero);
        Input::SetAxis("Vertical", v);
        Frames(5);
        // The velocity is set before each physics step and damped by it once.
        EXPECT_NEAR(ctrl->speed(), ctrl->flySpeed * (1 - ctrl->flyDrag * 0.02f), 1e-3f);
        EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
    }
    Input::ReleaseAxis("Vertical");
    Frames(1);
    const float moving = ctrl->speed();
    const float height = body->transform()->position().y;
    // Half a second of drag has to take off more than a quarter of the speed, while the height may
    // change by no more than 0.01.
    Frames(25);
    EXPECT_LT(ctrl->speed(), moving * 0.75f) << "drag slows a released robot";
    EXPECT_NEAR(body->transform()->position().y, height, 0.01f) << "and it hovers";
}

TEST_F(RobotTest, CameraPitchDivesTheFlight) {
    Fly();
    follow->SetEnabled(false);
    body->SetPosition({0, 30, 0});
    camera->transform()->SetRotation(Quat::Euler(30, 0, 0));
    Input::SetAxis("Vertical", 1);
    Frames(3);
    // Dividing by the speed cancels the drag. 30 degrees down means that sin(30) = 0.5 of the
    // speed points downwards, so the ratio is -0.5.
    EXPECT_NEAR(body->velocity().y / ctrl->speed(), -std::sin(30 * Mathf::Deg2Rad), 1e-3f);
}

TEST_F(RobotTest, SteeringAlongTheGroundBouncesUp) {
    Fly();
    // Just above the ground, so that steering counts as ground contact. The contact timer starts
    // from 0 to make the wait measurable.
    body->SetPosition({0, 0.05f, 0});
    body->SetVelocity(Vec3::zero);
    ctrl->groundTime = 0;
    Input::SetAxis("Vertical", 1);
    float highest = 0;
    int frames = 0;
    // Stops at the first upward speed of 5 or more, which is the bounce, or after 1.2 s if none
    // comes. The bounce of 13.2 is seen after one step of drag, and 30 frames equal the 0.6 s
    // wait.
    while (frames < 60 && highest < 5) {
        Frames(1);
        ++frames;
        highest = std::max(highest, body->velocity().y);
    }
    EXPECT_NEAR(highest, 13.2f * (1 - ctrl->flyDrag * 0.02f), 0.5f);
    EXPECT_GE(frames, 30) << "no bounce before 0.6 s of steering on the ground";
}

TEST_F(RobotTest, PickUpAndNormalModeInvertTheCarryingFlag) {
    ctrl->PickUpPerson();
    EXPECT_TRUE(ctrl->isPersonInHand);
    EXPECT_TRUE(animator()->GetBool("PickUp"));

    // Called directly in place of the animation. It ends the pick-up pose, switches to the
    // carrying set and raises one position event.
    ext->pickupAnimHandler();
    EXPECT_FALSE(animator()->GetBool("PickUp"));
    EXPECT_EQ(ctrl->currentSet(), "baseCWithPersonInHand");
    EXPECT_EQ(events->setPosition, 1);

    ctrl->PickUpPerson();
    EXPECT_TRUE(ctrl->isPersonInHand) << "only the empty-handed walking set picks up";

    Fly();
    EXPECT_EQ(ctrl->currentSet(), "flyWithPersonInHand");
    ctrl->PickUpPerson();
    EXPECT_TRUE(ctrl->isPersonInHand);

    // The flag and the animation set change within the call, but the robot is still flying. The
    // landing follows during the 12 frames after it.
    ctrl->GotoNormalMode();
    EXPECT_FALSE(ctrl->isPersonInHand);
    EXPECT_EQ(ctrl->currentSet(), "baseC") << "at once, while still flying";
    EXPECT_TRUE(ctrl->PlayerState());
    Frames(12);
    EXPECT_FALSE(ctrl->PlayerState());
    EXPECT_EQ(ctrl->currentSet(), "baseC");

    ctrl->GotoNormalMode();
    EXPECT_TRUE(ctrl->isPersonInHand) << "an unmatched call inverts, it does not clear";
}

TEST_F(RobotTest, DivePitchFollowsTheCameraOnlyBelowLevel) {
    struct Case {
        float pitch;
        float target;
    } cases[] = {{0, 0}, {30, 30}, {-20, 0}, {70, 140}};
    Fly();
    follow->SetEnabled(false);
    ctrl->flyRotSpeed = 1000;  // reach the target within a frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        body->SetPosition({0, 30, 0});
        camera->transform()->SetRotation(Quat::Euler(c.pitch, 0, 0));
        Frames(2);
        // No clip rewrites the bone in this fixture: clear last frame's tilt as a pose would.
        ctrl->rootBone->localRotation = Quat::identity;
        Frames(1);
        const float expected = c.target;
        // For an upward view curAngle still follows the camera to -20, but the bone must stay
        // level. The next check covers that, expecting a tilt only for targets above 5.
        EXPECT_NEAR(ctrl->curAngle, c.pitch < 0 ? c.pitch : expected, 0.5f);
        const float applied = Quat::Angle(ctrl->rootBone->localRotation, Quat::identity);
        EXPECT_NEAR(applied, expected > 5 ? expected : 0, 0.5f);
    }
}

TEST_F(RobotTest, NoAnimationPlayerReadsInputButNeverProbes) {
    Object::Destroy(animator());
    // Gives the destroyed animator a frame to go away before the robot is moved.
    Frames(1);
    body->SetPosition({0, 10, 0});
    Input::SetAxis("Horizontal", 0.5f);
    // At height 10 a new ground probe would find nothing, so grounded staying true shows that none
    // ran, while h shows that input was still read.
    Frames(30);
    EXPECT_FLOAT_EQ(ctrl->h, 0.5f);
    EXPECT_TRUE(ctrl->grounded) << "the probe result is from before; no new probe ran";
}

TEST_F(RobotTest, WallRunAlongALeftWallThenCoolsDown) {
    GameObject* wall = GameObject::Create("Wall");
    // The wall is 0.2 thick, so its near face lies at x = -0.62, just left of the robot. It
    // reaches from y = 0 to 10, and the robot starts half way up, far from the ground.
    wall->transform()->localPosition = {-0.72f, 5, 0};
    wall->AddComponent<BoxCollider>()->size = {0.2f, 10, 20};
    body->SetPosition({0, 5, 0});
    Input::SetAxis("Vertical", 1);
    Frames(2);
    ASSERT_FALSE(ctrl->grounded);
    EXPECT_TRUE(animator()->GetBool("WallRunL"));
    EXPECT_NEAR(body->velocity().z, 1, 0.05f);
    EXPECT_NEAR(body->velocity().y, 3, 0.3f);
    // With the two frames before, this makes 0.84 s: past the 0.75 s limit and still inside the 3
    // s pause.
    Frames(40);
    EXPECT_FALSE(ctrl->canWallRun) << "0.75 s of wall running, then 3 s without";
    EXPECT_FALSE(animator()->GetBool("WallRunL"));
}

TEST_F(RobotTest, ADisabledControllerRunsNoSteps) {
    ctrl->SetEnabled(false);
    // The ground is 10 below now, so grounded can only stay true if the controller's steps do not
    // run.
    body->SetPosition({0, 10, 0});
    Frames(5);
    EXPECT_TRUE(ctrl->grounded);
}

TEST_F(RobotTest, MissingRootBoneIsReported) {
    std::vector<std::string> log;
    // The listener refers to the local log, so it must be removed before the test returns.
    int id = Debug::AddListener([&](const std::string& l) { log.push_back(l); });
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<HeroCtrl>();
    Frames(1);
    Debug::RemoveListener(id);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Root Bone not assigned! -  Please assign your character's root bone to the Root Bone field"),
              log.end());
}

}

namespace {

TEST_F(RobotTest, FootPlacementLayerFadesInWhileIdleAndOutWhileMoving) {
    animator()->SetLayerWeight(1, 0);
    // The weight passes 0.3 after 3 frames and is full after 13. Moving brings it back to 0 within
    // 8, so it fades out faster than this bound for fading in.
    Frames(3);
    EXPECT_GT(animator()->GetLayerWeight(1), 0.3f);
    Frames(10);
    EXPECT_GE(animator()->GetLayerWeight(1), 1.0f);
    Input::SetAxis("Vertical", 1);
    Frames(8);
    EXPECT_LE(animator()->GetLayerWeight(1), 0.0f);
    Input::ReleaseAxis("Vertical");
    ctrl->useIdleFeetPlacement = false;
    animator()->SetLayerWeight(1, 0.5f);
    // With the option off there is no fade: a weight of 0.5 drops to 0 in one frame.
    Frames(1);
    EXPECT_FLOAT_EQ(animator()->GetLayerWeight(1), 0);
}

}
