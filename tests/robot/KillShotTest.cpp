/*
 * Tests the choice of a camera pose that shows the robot and a defeated enemy together. Choose
 * gets the two subjects, the current camera place, a lens and a World of two callbacks, one giving
 * the place that can really be reached and one telling whether a point is seen. Swapping those
 * callbacks stands in for walls and hidden enemies, so no physics scene is needed. A result counts
 * when found is set, and InPicture then confirms that the subjects are inside the frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "robot/KillShot.h"

namespace {

/// Open ground: every place can be stood on, everything can be seen.
KillShot::World OpenGround() {
    KillShot::World w;
    w.clearPlace = [](const Vector3&, const Vector3& wanted) { return wanted; };
    w.seen = [](const Vector3&, const Vector3&) { return true; };
    return w;
}

const Vector3 kRobot{0, 1.3f, 0};

TEST(KillShot, FramesBothFromTheSideTheCameraIsOn) {
    struct Case {
        const char* what;
        Vector3 enemy, from;
        float side;  // sign of the chosen place's x
    } cases[] = {
        {"enemy ahead, camera on the right", {0, 1, 12}, {2, 3, -6}, 1},
        {"enemy ahead, camera on the left", {0, 1, 12}, {-2, 3, -6}, -1},
        {"enemy close by", {0, 1, 3}, {1, 3, -6}, 1},
    };
    const KillShot::World world = OpenGround();
    const KillShot::Lens lens;
    for (const Case& c : cases) {
        const KillShot::Pose p = KillShot::Choose(kRobot, c.enemy, c.from, lens, world);
        ASSERT_TRUE(p.found) << c.what;
        EXPECT_TRUE(KillShot::InPicture(p.position, p.rotation, kRobot, lens, 0.05f)) << c.what;
        EXPECT_TRUE(KillShot::InPicture(p.position, p.rotation, c.enemy, lens, 0.05f)) << c.what;
        // Multiplying by the expected sign makes one check serve both sides: x -3 with side -1
        // gives 3, which passes.
        EXPECT_GT(p.position.x * c.side, 0) << c.what;
        EXPECT_GT(p.position.y, kRobot.y) << c.what << ": a little from above";
        // A tenth of slack below the lens's minimum distance.
        EXPECT_GE(Vec3::Distance(p.position, kRobot), lens.minDistance * 0.9f) << c.what;
    }
}

TEST(KillShot, SpreadsThePairAcrossThePicture) {
    // Neither in the middle, where a result panel may stand, nor under the screen's edges.
    const Vector3 enemy{0, 1.3f, 14};
    const KillShot::Lens lens;
    const KillShot::Pose p = KillShot::Choose(kRobot, enemy, {3, 3, 0}, lens, OpenGround());
    ASSERT_TRUE(p.found);
    for (const Vector3& subject : {kRobot, enemy}) {
        // Undoing the camera's place and rotation puts the subject in the camera's axes, with z as
        // depth and x as the sideways offset.
        const Vector3 local = Quat::Inverse(p.rotation) * (subject - p.position);
        const float halfX = std::tan(lens.fieldOfView * 0.5f * Mathf::Deg2Rad) * lens.aspect;
        // Dividing by depth makes this a share of the half width. At 60 degrees and an aspect of
        // 2, halfX is about 1.155, so a subject 5 to the side at depth 10 lies at 0.43.
        const float x = std::fabs(local.x / local.z) / halfX;  // 0 in the middle, 1 at the edge
        EXPECT_GT(x, 0.4f);
        EXPECT_LT(x, 0.75f);
    }
}

TEST(KillShot, AWallOnOneSideTakesTheOther) {
    // The camera films from +x, but a wall there leaves room only for the other side.
    KillShot::World world = OpenGround();
    // Any place wanted beyond x 1 is cut back to 1, while places on the negative side stay as
    // wanted.
    world.clearPlace = [](const Vector3&, const Vector3& wanted) {
        return wanted.x > 1 ? Vector3{1, wanted.y, wanted.z} : wanted;
    };
    const KillShot::Pose p = KillShot::Choose(kRobot, {0, 1, 12}, {2, 3, -6}, KillShot::Lens{}, world);
    ASSERT_TRUE(p.found);
    EXPECT_LT(p.position.x, 0);
}

TEST(KillShot, AFarEnemyIsFilmedOverTheRobotsShoulder) {
    const Vector3 enemy{0, 1, 70};
    const KillShot::Lens lens;
    const KillShot::Pose p = KillShot::Choose(kRobot, enemy, {1, 3, -6}, lens, OpenGround());
    ASSERT_TRUE(p.found);
    // At 70 away a side view could hardly hold both at a useful size, so the camera has to line up
    // behind the robot.
    EXPECT_LT(p.position.z, kRobot.z) << "behind the robot, looking towards the enemy";
    EXPECT_LT(Vec3::Distance(p.position, kRobot), 10) << "the robot large in the foreground";
    EXPECT_TRUE(KillShot::InPicture(p.position, p.rotation, enemy, lens, 0.05f));
    EXPECT_TRUE(KillShot::InPicture(p.position, p.rotation, kRobot, lens, 0.05f));
}

TEST(KillShot, NoClearViewNoShot) {
    KillShot::World world = OpenGround();
    // Points from z 5 on are hidden: the robot at z 0 is still seen, but the enemy at 12 is not,
    // and seeing one of the two is not enough.
    world.seen = [](const Vector3&, const Vector3& to) { return to.z < 5; };  // the enemy is hidden
    EXPECT_FALSE(KillShot::Choose(kRobot, {0, 1, 12}, {2, 3, -6}, KillShot::Lens{}, world).found);
    // Starts again from open ground, so that being walled in is the sole obstacle in the second
    // case.
    world = OpenGround();
    world.clearPlace = [](const Vector3& from, const Vector3&) { return from; };  // walled in
    EXPECT_FALSE(KillShot::Choose(kRobot, {0, 1, 12}, {2, 3, -6}, KillShot::Lens{}, world).found);
}

TEST(KillShot, InPictureKeepsTheMargin) {
    const KillShot::Lens lens;
    const Quaternion ahead = Quat::identity;
    // The tangent of 30 degrees is about 0.577. A margin of 0.1 leaves 0.9 of that, so a point at
    // 0.85 is inside and one at 0.95 is not, although it is still in the picture.
    const float edge = std::tan(30 * Mathf::Deg2Rad);  // the picture's top at 1 m
    EXPECT_TRUE(KillShot::InPicture({0, 0, 0}, ahead, {0, 0, 5}, lens, 0.1f));
    EXPECT_TRUE(KillShot::InPicture({0, 0, 0}, ahead, {0, edge * 0.85f, 1}, lens, 0.1f));
    EXPECT_FALSE(KillShot::InPicture({0, 0, 0}, ahead, {0, edge * 0.95f, 1}, lens, 0.1f));
    EXPECT_FALSE(KillShot::InPicture({0, 0, 0}, ahead, {0, 0, -5}, lens, 0.1f)) << "behind";
}

}  // namespace
