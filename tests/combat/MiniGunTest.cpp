/*
 * Drives the minigun by putting boxes on its aiming line and running frames, then reads its flags,
 * its indicators and the hits it reports. An enemy on the line starts a scan, the scan ends in a
 * lock, and the locked gun fires until something other than an enemy blocks the line. The fixture
 * builds the gun with its effects and collects the reported objects in a list, which the tests
 * mostly compare by growth. Since progress is counted in frames, changing the frame length or the
 * scan time shifts the expected numbers.
 */
#include <cmath>

#include "combat/CombatLayers.h"
#include "combat/MiniGun_FireScript_Handler.h"
#include "combat/ShellRemover_Handler.h"
#include "combat/WeaponsFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "robot/RobotRegistration.h"
#include "robot/ShakeCamera.h"

namespace {

/// A minigun at the origin looking along +z (its aiming line ends 40 m ahead), its
/// indicators, a shaking camera, a shell template, and a listener for the hits it reports.
class MiniGunTest : public WeaponsTest {
protected:
    MiniGun_FireScript_Handler* gun = nullptr;
    GameObject *scanner, *locked, *green, *red, *muzzle, *shellSpawn;
    ParticleSystem* tracer = nullptr;
    ShakeCamera* shake = nullptr;
    // One entry for each report, in order, so back() is the latest target. The objects belong to
    // the engine, not to this list.
    std::vector<GameObject*> hits;

    void SetUp() override {
        WeaponsTest::SetUp();
        RegisterRobotTypes();
        GameObject* obj = GameObject::Create("MiniGun");
        // Kept inactive until its references are filled in, so the gun does not start with null
        // fields.
        obj->SetActive(false);
        engine.CreateObject("AimEnd", obj->transform())->transform()->localPosition = {0, 0, 40};
        GameObject* start = engine.CreateObject("AimStart", obj->transform());
        start->transform()->localPosition = {0, 0, 0.5f};
        GameObject* front = engine.CreateObject("FrontSide", obj->transform());
        muzzle = engine.CreateObject("Muzzle", front->transform());
        muzzle->AddComponent<MeshRenderer>();
        GameObject* tracerObj = engine.CreateObject("Tracer", obj->transform());
        tracer = tracerObj->AddComponent<ParticleSystem>();
        // Off at the start, so any emission seen later was switched on by the gun.
        tracer->emission = false;
        shellSpawn = engine.CreateObject("ShellSpawn", obj->transform());
        shellSpawn->transform()->localPosition = {0.5f, 0, 0};
        auto indicator = [&](const char* name) {
            GameObject* g = GameObject::Create(name);
            g->SetActive(false);
            return g;
        };
        scanner = indicator("Scanner");
        locked = indicator("TargetLocked");
        green = indicator("Green");
        // The idle picture: the green cross hair is shown, the other three indicators are hidden.
        green->SetActive(true);
        red = indicator("Red");
        shake = GameObject::Create("Camera")->AddComponent<ShakeCamera>();

        gun = obj->AddComponent<MiniGun_FireScript_Handler>();
        gun->startPosition = start->transform();
        gun->miniGun_FrontSideRotator = front;
        gun->bulletTracer = tracerObj;
        gun->emptyShellSpawn_location = shellSpawn;
        gun->emptyshells = Template("Shell",
                                    {{"Rigidbody", {{"mass", Value(0.4)}}},
                                     {"SphereCollider", {{"radius", Value(0.05)}}},
                                     {"ShellRemover_Handler", {}}},
                                    "Untagged", CombatLayers::Effects);
        gun->scanner = scanner;
        gun->targetLocked = locked;
        gun->greenCrossHair = green;
        gun->redCrossHair = red;
        gun->cam = shake;
        // The event is static and so not tied to this one gun. The camera component stands as the
        // owner of the listener.
        MiniGun_FireScript_Handler::GunBulletsFired.Add(shake, [this](GameObject* e) { hits.push_back(e); });
        obj->SetActive(true);
        Frames(1);
    }

    bool MuzzleShown() const { return muzzle->GetComponent<MeshRenderer>()->enabled(); }

    // Leaves out the stopping flag, because this state is checked both before the gun has ever
    // fired and after a wall has stopped it.
    void ExpectIdle(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(gun->firing);
        EXPECT_FALSE(gun->isTargetLocked);
        EXPECT_FALSE(gun->onceAgain);
        EXPECT_FALSE(gun->once);
        EXPECT_TRUE(green->activeSelf());
        EXPECT_FALSE(red->activeSelf());
        EXPECT_FALSE(scanner->activeSelf());
        EXPECT_FALSE(locked->activeSelf());
        EXPECT_FALSE(tracer->emission);
        EXPECT_FALSE(MuzzleShown());
    }
    void ExpectFiring(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(gun->firing);
        EXPECT_TRUE(gun->isTargetLocked);
        EXPECT_TRUE(gun->once);
        EXPECT_FALSE(gun->stopping);
        EXPECT_FALSE(green->activeSelf());
        EXPECT_TRUE(red->activeSelf());
        EXPECT_TRUE(tracer->emission);
        EXPECT_TRUE(MuzzleShown());
    }
};

TEST_F(MiniGunTest, ScansLocksFiresAndFollowsTheLineThroughSkyEnemiesAndWalls) {
    ExpectIdle("nothing on the line");
    EXPECT_FALSE(MuzzleShown()) << "the muzzle mesh shows only while firing";

    GameObject* first = Box("First", {0, 0, 12}, {2, 2, 2}, "Enemy");
    Frames(1);
    EXPECT_TRUE(gun->onceAgain) << "an enemy on the line starts a scan";
    EXPECT_TRUE(scanner->activeSelf());
    EXPECT_FALSE(gun->isTargetLocked);
    // With the frame above this makes 24 frames of 0.02 s, or 0.48 s, just short of the half
    // second. The two frames that follow bring it to 0.52 s.
    Frames(23);
    EXPECT_FALSE(gun->isTargetLocked) << "the scan takes half a second";
    EXPECT_TRUE(hits.empty());
    Frames(2);
    EXPECT_TRUE(gun->isTargetLocked);
    EXPECT_FALSE(scanner->activeSelf());
    EXPECT_TRUE(locked->activeSelf());
    ExpectFiring("the first frame after the lock that still hits an enemy");
    // The lock may fall on either of the last two frames, so the count so far is a baseline and
    // only its growth is exact.
    const size_t afterLock = hits.size();
    EXPECT_GE(afterLock, 1u);
    Frames(10);
    EXPECT_EQ(hits.size(), afterLock + 10) << "one hit per frame";
    EXPECT_EQ(hits.back(), first);

    // Open sky: the effects go on, no hits are reported.
    first->SetActive(false);
    Frames(10);
    ExpectFiring("open sky keeps the firing state");
    EXPECT_EQ(hits.size(), afterLock + 10);

    // Another enemy comes onto the line: fired at at once, no new scan.
    GameObject* second = Box("Second", {0, 0, 20}, {2, 2, 2}, "Enemy");
    Frames(1);
    EXPECT_EQ(hits.size(), afterLock + 11);
    EXPECT_EQ(hits.back(), second);
    EXPECT_FALSE(scanner->activeSelf());

    // A wall in front: everything stops at once.
    GameObject* wall = Box("Wall", {0, 0, 8}, {4, 4, 0.5f}, "Untagged");
    Frames(1);
    ExpectIdle("a wall on the line");
    EXPECT_TRUE(gun->stopping);
    Object::Destroy(wall);
    Frames(2);
    EXPECT_TRUE(gun->onceAgain) << "after a wall the next enemy needs a new scan";
    EXPECT_EQ(hits.size(), afterLock + 11);
    // More than the 25 frames that a scan takes, so the lock is complete again.
    Frames(30);
    ExpectFiring("locked again");

    // The enemy dies and is retagged: its body on the line stops the gun.
    second->tag = "Untagged";
    Frames(1);
    ExpectIdle("a dead enemy on the line");
}

TEST_F(MiniGunTest, TheFireButtonOnlyRecordsItsState) {
    Box("Enemy", {0, 0, 12}, {2, 2, 2}, "Enemy");
    gun->fireButton_State(true);
    EXPECT_TRUE(gun->gunStartFiring);
    // Long enough to scan and lock, so the gun is firing by the time the button is released.
    Frames(30);
    gun->fireButton_State(false);
    Frames(5);
    EXPECT_FALSE(gun->gunStartFiring);
    ExpectFiring("releasing the button does not stop the gun");
}

TEST_F(MiniGunTest, ShellsComeEveryTenthOfASecondAndLastHalfASecond) {
    GameObject* enemy = Box("Enemy", {0, 0, 12}, {2, 2, 2}, "Enemy");
    Frames(26);
    ASSERT_TRUE(gun->firing);
    int most = 0;
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        // Keeps the peak of living shells over one second. With 0.5 s of life and one every 0.1 s
        // that is 5, and the bounds allow one either way for a shell that comes or goes a frame
        // early or late.
        most = std::max(most, CountNamed("Shell"));
    }
    // One shell every 0.1 s, each gone 0.5 s after it came: about five at once.
    EXPECT_GE(most, 4);
    EXPECT_LE(most, 6);
    GameObject* shell = nullptr;
    engine.ForEachObject([&](GameObject* go) {
        if (go->name == "Shell" && !shell) shell = go;
    });
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->layer, CombatLayers::Effects) << "the aiming line passes through shells";
    EXPECT_GT(Vec3::Distance(shell->transform()->position(), shellSpawn->transform()->position()), 0.01f)
        << "kicked away from the spawn point";

    Object::Destroy(enemy);
    Box("Wall", {0, 0, 8}, {4, 4, 0.5f}, "Untagged");
    // 30 frames are 0.6 s, longer than the half second a shell lasts, so even one ejected just
    // before the stop is gone.
    Frames(30);
    EXPECT_EQ(CountNamed("Shell"), 0) << "no shells once the gun has stopped";
}

TEST_F(MiniGunTest, AStoppedGunReportsNothingAndTheShakeIsLight) {
    Box("Enemy", {0, 0, 12}, {2, 2, 2}, "Enemy");
    Frames(27);
    ASSERT_TRUE(gun->firing);
    EXPECT_FLOAT_EQ(shake->shakeIntensity, 0.03f);
    const size_t n = hits.size();
    // Set by hand, with a direct call and no frame in between, so the count could grow only
    // through ApplyDamage itself.
    gun->stopping = true;
    gun->ApplyDamage(gun->gameObject());
    EXPECT_EQ(hits.size(), n);
}

// Flying and carrying tip the robot's torso, and the gun with it, far lower than walking does:
// the aiming line keeps the gun's heading but dips no further than walking's, so that the sight
// and the rounds stay where walking aims instead of on the street.
TEST_F(MiniGunTest, APosedGunDipsNoLowerThanItsLimit) {
    GameObject* robot = GameObject::Create("Robot");
    GameObject* torso = engine.CreateObject("Torso", robot->transform());
    torso->transform()->localPosition = {0, 1.5f, 0};
    // With false the gun keeps its local position and so moves to the torso, 1.5 m above the
    // street, whose top lies at y = 0.
    gun->transform()->SetParent(torso->transform(), false);
    gun->maxAimDip = 4.5f;
    // The street under the robot: a gun tipped down strikes it a few metres ahead.
    Box("Street", {0, -0.5f, 0}, {200, 1, 200}, "Untagged");
    struct Case {
        const char* pose;
        float torsoPitch, robotYaw, dip;
    };
    for (const Case& c :
         {Case{"walking, within the limit", 3, 0, 3}, Case{"walking, level", 0, 0, 0}, Case{"aiming up", -5, 0, -5},
          Case{"flying", 35, 0, 4.5f}, Case{"carrying", 12, 90, 4.5f}, Case{"flying, turned about", 35, 180, 4.5f}}) {
        SCOPED_TRACE(c.pose);
        robot->transform()->SetLocalEulerAngles({0, c.robotYaw, 0});
        torso->transform()->SetLocalEulerAngles({c.torsoPitch, 0, 0});
        const Vector3 ahead = robot->transform()->forward();
        // The near face is 14 m ahead. In the flying pose the line starts about 1.21 m up and 0.41
        // m ahead, so at 4.5 degrees it arrives about 0.14 m above the street and meets the enemy
        // first.
        GameObject* enemy = Box("Enemy", ahead * 15.0f + Vector3(0, 1.5f, 0), {2, 4, 2}, "Enemy");
        // Hits from the pose before must not count for this one.
        hits.clear();
        Frames(30);
        const Vector3 line = gun->aimPoint - gun->startPosition->position();
        // The dip is positive downwards, so aiming up reads -5. The limit holds downwards only and
        // leaves that pose as it is.
        EXPECT_NEAR(glm::degrees(std::asin(-line.y / glm::length(line))), c.dip, 0.01f);
        EXPECT_NEAR(glm::dot(glm::normalize(Vector3(line.x, 0, line.z)), ahead), 1, 1e-4f) << "the heading is kept";
        ASSERT_FALSE(hits.empty()) << "the enemy under the sight is the one fired at";
        EXPECT_EQ(hits.back(), enemy);
        Object::Destroy(enemy);
        // Lets the gun lose the old enemy, so that the next pose starts without it.
        Frames(2);
    }
    // With no limit the line runs through the gun as posed: tipped down, it meets the street.
    gun->maxAimDip = 90;
    robot->transform()->SetLocalEulerAngles({0, 0, 0});
    torso->transform()->SetLocalEulerAngles({35, 0, 0});
    // One frame is enough and no enemy is needed, since the aim point follows the pose whether or
    // not the gun fires.
    Frames(1);
    EXPECT_NEAR(gun->aimPoint.y, 0, 0.01f);
}

}
