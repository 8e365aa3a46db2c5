/*
 * Checks the rules of the gun, the hit points and the brain's reaction to damage, using the
 * fixture's enemy and robot. Most tests set fields, call Fire, FireOneShot or Hit directly, then
 * compare event counts and component state. Where time matters they count frames of 0.02 s, so a
 * changed frame length would shift those checks.
 */
#include "combat/CombatFixture.h"
#include "platform/core/Time.h"

TEST_F(CombatTest, BrainOffTheMeshSaysSoAndStaysIdle) {
    // Exactly one match after the fixture's two frames: the message is not repeated on each frame.
    EXPECT_EQ(Logged("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition "
                     "NPC closer to navmesh."),
              1);
    EXPECT_EQ(ai->state, AIState::Idle);
    EXPECT_EQ(ai->target.get(), robot->transform()) << "an enemy targets the robot as soon as it is enabled";
}

TEST_F(CombatTest, FireIsHeldWhileReloadingAndForFireRateAfterAShot) {
    gun->fireRate = 0.5f;
    gun->reloading = true;
    gun->Fire();
    EXPECT_EQ(gun->shotsFired, 0);
    EXPECT_FALSE(gun->shooting);

    gun->reloading = false;
    // No frame runs between this call and the next Fire, so the second one comes with no time
    // passed; the 30 frames after it exceed the 0.5 s fireRate.
    gun->Fire();
    EXPECT_EQ(events->damage.size(), 1u) << "the first shot is never held back";
    EXPECT_TRUE(gun->shooting);
    EXPECT_FALSE(gun->doneShooting);

    gun->Fire();
    EXPECT_EQ(events->damage.size(), 1u) << "a second shot within fireRate is held";
    Frames(30);  // 0.6 s
    gun->Fire();
    EXPECT_EQ(events->damage.size(), 2u);
}

TEST_F(CombatTest, BurstLoopFiresBurstShotsAtTheRobotThenResets) {
    struct Case {
        int burstShots;
        bool onRobot;
        size_t shots;
    };
    // A burst of 3 gives three shots, a burst of 0 still gives one, and a burst of 4 gives one
    // when the target is not the robot.
    for (Case c : {Case{3, true, 3}, Case{0, true, 1}, Case{4, false, 1}}) {
        SCOPED_TRACE(testing::Message() << "burstShots " << c.burstShots << " on robot " << c.onRobot);
        events->damage.clear();
        gun->burstShots = c.burstShots;
        gun->randomShots = 0;
        gun->fireRate = 0.05f;
        // Targeting the enemy's own transform stands for any target other than the robot.
        ai->target = c.onRobot ? ai->playerTransform : Ref<Transform>(enemy->transform());
        // 0.2 s is longer than the 0.05 s fireRate, so the last shot of the previous case cannot
        // hold this one back.
        Frames(10);
        gun->Fire();
        // 1.2 s leaves ample time for three shots 0.05 s apart and for the burst state to reset.
        Frames(60);
        EXPECT_EQ(events->damage.size(), c.shots);
        EXPECT_TRUE(gun->doneShooting);
        EXPECT_EQ(gun->shotsFired, 0);
        EXPECT_FALSE(gun->randBurstState);
    }
}

TEST_F(CombatTest, ShotDamageLiesBetweenDamageAndTwiceIt) {
    gun->damage = 10;
    // FireOneShot does not wait for fireRate: twenty calls without a frame between them give
    // twenty hits.
    for (int i = 0; i < 20; ++i) gun->FireOneShot();
    ASSERT_EQ(events->damage.size(), 20u);
    for (float d : events->damage) {
        EXPECT_GE(d, 10.0f);
        EXPECT_LE(d, 20.0f);
    }
}

TEST_F(CombatTest, ShotSkipsTheShootersOwnPartsAndAWallShieldsTheRobot) {
    GameObject* shield = engine.CreateObject("Shield", enemy->transform());
    // The shield sits 0.6 m ahead and the later wall 1.2 m ahead, both before the robot at 2 m;
    // being a child of the enemy is what lets the shot pass the first.
    shield->transform()->localPosition = {0, 0.6f, 0.6f};
    shield->AddComponent<BoxCollider>()->size = {1, 1, 0.1f};
    Frames(1);
    gun->FireOneShot();
    EXPECT_EQ(events->damage.size(), 1u) << "the enemy's own part is skipped";

    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->localPosition = {0, 1, 1.2f};
    wall->AddComponent<BoxCollider>()->size = {4, 4, 0.2f};
    Frames(1);
    gun->FireOneShot();
    EXPECT_EQ(events->damage.size(), 1u) << "the wall takes the shot";
    EXPECT_TRUE(gun->hitObject);
}

TEST_F(CombatTest, ExactlyUsingUpThePointsKillsOnceAndTheDeadIgnoreHits) {
    damage->hitPoints = 100;
    Hit(60);
    EXPECT_FLOAT_EQ(damage->hitPoints, 40);
    EXPECT_EQ(events->kills, 0);
    // 100 - 60 - 40 leaves exactly 0, which already counts as death.
    Hit(40);
    EXPECT_FLOAT_EQ(damage->hitPoints, 0);
    EXPECT_EQ(events->kills, 1);
    EXPECT_EQ(enemy->tag, "Untagged");
    EXPECT_EQ(ai->state, AIState::Dead);
    EXPECT_TRUE(anim->IsPlaying("death"));
    Hit(50);
    EXPECT_EQ(events->kills, 1);
    EXPECT_EQ(damage->hitCount, 2) << "a dead enemy does not count hits";

    // The Ref turns false once the object is destroyed, whereas the raw enemy pointer would
    // dangle.
    Ref<GameObject> body = enemy;
    // 190 frames make 3.8 s, and the 15 that follow bring it to 4.1 s, just past the limit.
    Frames(190);  // 3.8 s
    EXPECT_TRUE(body);
    Frames(15);
    EXPECT_FALSE(body) << "removed BodyDestroyTime (4 s) after death";
}

TEST_F(CombatTest, OverkillClampsToZero) {
    damage->hitPoints = 10;
    Hit(200);
    EXPECT_FLOAT_EQ(damage->hitPoints, 0);
    EXPECT_EQ(events->kills, 1);
}

TEST_F(CombatTest, EveryThirtiethHitPlaysTheHitReaction) {
    // Enough points that 61 hits of 1 cannot kill; hits 30 and 60 react, and hit 61 shows the
    // return to normal.
    damage->hitPoints = 1e6f;
    for (int i = 1; i <= 61; ++i) {
        // Cleared before each hit, so IsPlaying reports what this hit started and not an earlier
        // one.
        anim->Stop();
        Hit(1);
        bool hit = anim->IsPlaying("hit");
        EXPECT_EQ(hit, i % 30 == 0) << "hit " << i;
        EXPECT_EQ(anim->wrapMode, i % 30 == 0 ? WrapMode::Once : WrapMode::Loop) << "hit " << i;
    }
}

TEST_F(CombatTest, ProvocationIsJudgedOnThePointsBeforeTheHit) {
    // The brain already targets the robot from SetUp, so the target is cleared to make a new
    // choice visible.
    ai->target = nullptr;
    ai->targetEyeHeight = 1.7f;
    Hit(40);  // 100 -> 60: judged at 100 %
    EXPECT_FALSE(ai->damaged);
    EXPECT_EQ(ai->target.get(), nullptr);
    Hit(5);  // judged at 60 %
    EXPECT_TRUE(ai->damaged);
    EXPECT_TRUE(ai->playerAttacked);
    EXPECT_EQ(ai->target.get(), robot->transform());
    EXPECT_FLOAT_EQ(ai->targetEyeHeight, 0.5f);
}

TEST_F(CombatTest, ExplosionsAndFriendlyFireDoNotProvoke) {
    // The three hits are judged at 50, 49 and 48 points, low enough to provoke, so what holds the
    // brain back is the one condition set for each.
    damage->hitPoints = 50;  // below 65 % of the initial 100
    ai->target = nullptr;
    Hit(1, true, true);
    EXPECT_FALSE(ai->damaged) << "an explosion";
    ai->ignoreFriendlyFire = true;
    Hit(1);
    EXPECT_FALSE(ai->damaged) << "ignoring friendly fire";
    ai->ignoreFriendlyFire = false;
    ai->huntPlayer = true;
    Hit(1);
    EXPECT_FALSE(ai->damaged) << "a hunter is already on the robot";
}

TEST_F(CombatTest, MuzzleFlashShowsAfterAShotAndHidesAfterAThirdOfFireRate) {
    GameObject* flash = engine.CreateObject("Flash", enemy->transform());
    auto* renderer = flash->AddComponent<MeshRenderer>();
    renderer->SetEnabled(false);
    gun->muzzleFlash = renderer;
    gun->fireRate = 0.3f;
    // 0.4 s pass first, more than the 0.3 s fireRate.
    Frames(20);
    gun->Fire();
    Frames(1);
    EXPECT_TRUE(renderer->enabled());
    Frames(5);  // 0.1 s > 0.33 x 0.3 s
    EXPECT_FALSE(renderer->enabled());
}

TEST_F(CombatTest, AnEnemyOfSeveralBodiesFallsAsARagdollThatIsNeitherRetaggedNorCounted) {
    GameObject* arm = engine.CreateObject("Arm", enemy->transform());
    arm->transform()->localPosition = {0.5f, 1.4f, 0};
    arm->AddComponent<BoxCollider>()->size = {0.2f, 0.6f, 0.2f};
    auto* armBody = arm->AddComponent<Rigidbody>();
    armBody->SetIsKinematic(true);
    enemy->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The bodies were added after the enemy was first enabled; switching it off and on lets the
    // damage component collect both.
    enemy->SetActive(false);
    enemy->SetActive(true);
    ASSERT_EQ(damage->bodies.size(), 2u);
    damage->removeBody = true;
    damage->bodyStayTime = 1;
    Ref<GameObject> body = enemy;
    damage->ApplyDamage(500, Vector3(0, 0, 1), Vector3(0), robot->transform(), true, false, armBody, 5);
    EXPECT_TRUE(damage->ragdollActive);
    EXPECT_EQ(events->kills, 0);
    EXPECT_EQ(enemy->tag, "Enemy");
    EXPECT_FALSE(gun->enabled());
    EXPECT_FALSE(ai->enabled());
    EXPECT_FALSE(armBody->isKinematic());
    // 1.1 s, just past the bodyStayTime of 1 s.
    Frames(55);
    EXPECT_FALSE(body) << "the body-removal behaviour takes it away after bodyStayTime";
}
