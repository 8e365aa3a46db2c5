/*
 * Checks where a carried person sits on the robot: at one pose while walking, at another in
 * flight, with a glide between them. CarryTest runs the component and measures its place relative
 * to the torso, switching the robot's base state to start a glide. The last test calls Blend
 * directly on a bare component to pin both ends and the middle.
 */
#include "robot/CarryPose.h"
#include "robot/RobotFixture.h"

namespace {

/// The carried person on the robot of the robot fixture, posed against a torso node.
class CarryTest : public RobotTest {
protected:
    GameObject* torso = nullptr;
    CarryPose* carry = nullptr;

    void SetUp() override {
        RobotTest::SetUp();
        torso = engine.CreateObject("Torso", robotObject->transform());
        torso->transform()->localPosition = {0, 1.3f, 0};
        GameObject* person = engine.CreateObject("PersonInHand", robotObject->transform());
        // Kept inactive until the anchor and robot are set, so the component does not go live
        // without them.
        person->SetActive(false);
        carry = person->AddComponent<CarryPose>();
        carry->anchor = torso->transform();
        carry->robot = ctrl;
        person->SetActive(true);
        Frames(1);
    }
    // The person's place in the torso's own space, so that the expected offset holds however the
    // robot stands or turns.
    Vector3 Local() const { return torso->transform()->InverseTransformPoint(carry->transform()->position()); }
};

TEST_F(CarryTest, OverTheShoulderWalkingAndGlidingToTheBackInFlight) {
    Frames(5);
    EXPECT_NEAR(Vec3::Distance(Local(), carry->walkPosition), 0, 1e-3f) << "walking: the shoulder pose";
    EXPECT_GT(carry->transform()->position().y, torso->transform()->position().y + 1)
        << "above the robot's chest, where a camera behind it sees them";

    robotObject->transform()->SetRotation(Quat::Euler(0, 90, 0));
    Frames(1);
    EXPECT_NEAR(Vec3::Distance(Local(), carry->walkPosition), 0, 1e-3f) << "the pose turns with the robot";

    ctrl->baseState = BaseState::Fly;
    Frames(1);
    // After one frame the share must have left 0 but still be below half, which rules out a snap.
    const float early = carry->flyShare;
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 0.5f) << "no jump into the flying pose";
    Frames(120);
    EXPECT_NEAR(carry->flyShare, 1, 1e-3f);
    EXPECT_NEAR(Vec3::Distance(Local(), carry->flyPosition), 0, 1e-2f);

    ctrl->baseState = BaseState::Base;
    Frames(120);
    EXPECT_NEAR(Vec3::Distance(Local(), carry->walkPosition), 0, 1e-2f) << "and back after landing";
}

TEST(CarryPoseBlend, EndsAndMiddle) {
    CarryPose c;
    c.walkPosition = {1, 2, 0};
    c.flyPosition = {0, 1, -1};
    c.walkRotation = {0, 0, 0};
    c.flyRotation = {0, 90, 0};
    struct Case {
        float share;
        Vector3 position;
        float yaw;
    } cases[] = {{0, {1, 2, 0}, 0}, {1, {0, 1, -1}, 90}, {0.5f, {0.5f, 1.5f, -0.5f}, 45}};
    for (const Case& k : cases) {
        Vector3 p;
        Quaternion q;
        CarryPose::Blend(c, k.share, p, q);
        EXPECT_NEAR(Vec3::Distance(p, k.position), 0, 1e-4f) << k.share;
        EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, k.yaw, 0)), 0, 0.1f) << k.share;
    }
}

}  // namespace
