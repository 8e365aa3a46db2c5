#include "combat/CharacterDamage.h"
#include "combat/CombatLayers.h"
#include "combat/HomingMissile_Launcher.h"
#include "combat/LauncherMechanics_Handler.h"
#include "combat/RocketDamage_AreaHandler.h"
#include "combat/WeaponsFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderer.h"

namespace {

/// A launcher tagged "Launcher" at the origin and a missile template like the game's: a
/// kinematic body with a collider, tagged "Rocket", with an explosion template.
class RocketTest : public WeaponsTest {
protected:
    GameObject* launcherObject = nullptr;
    LauncherMechanics_Handler* launcher = nullptr;
    std::vector<bool> button;
    std::vector<std::pair<GameObject*, HomingMissile_Launcher*>> struck;

    void SetUp() override {
        WeaponsTest::SetUp();
        launcherObject = GameObject::Create("RocketLauncher");
        launcherObject->tag = "Launcher";
        GameObject* spawn = engine.CreateObject("RocketSpawn", launcherObject->transform());
        spawn->transform()->localPosition = {0, 0, 0.5f};
        launcher = launcherObject->AddComponent<LauncherMechanics_Handler>();
        launcher->rocketSpawn_Point = spawn;
        launcher->rocket = Missile();
        GameObject* listener = GameObject::Create("Listener");
        LauncherMechanics_Handler::SetRocketButton.Add(listener, [this](bool b) { button.push_back(b); });
        HomingMissile_Launcher::RocketFired.Add(listener, [this](GameObject* e, HomingMissile_Launcher* m) {
            struck.emplace_back(e, m);
            m->DestroyGameobject();
        });
        Frames(1);
    }

    static Prefab Missile() {
        Prefab p = Template("Missile",
                            {{"Rigidbody", {{"isKinematic", Value(true)}, {"useGravity", Value(false)}}},
                             {"SphereCollider", {{"radius", Value(0.3)}}},
                             {"MeshRenderer", {}},
                             {"HomingMissile_Launcher", {}}},
                            "Rocket", CombatLayers::Effects);
        return p;
    }

    /// A missile made directly (its Start runs at the next frame).
    HomingMissile_Launcher* Launch(const Vector3& at) {
        GameObject* m = Instantiate(Missile(), at);
        return m ? m->GetComponent<HomingMissile_Launcher>() : nullptr;
    }
};

TEST_F(RocketTest, TheButtonLockAndTheLaunchDelayFollowScaledTimeAndAlmostStopInPause) {
    launcher->rocketLauncher_Clicked();
    ASSERT_EQ(button, std::vector<bool>{false});
    Time::SetTimeScale(0.00001f);
    Frames(1200, 1.0 / 60);  // 20 s of paused play
    EXPECT_EQ(button, std::vector<bool>{false}) << "the lock holds while paused";
    EXPECT_EQ(CountNamed("Missile"), 0) << "the launch delay holds too";

    Time::SetTimeScale(1);
    Frames(49);
    EXPECT_EQ(CountNamed("Missile"), 0);
    Frames(2);
    EXPECT_EQ(CountNamed("Missile"), 1) << "one second of play after the press";
    Frames(440);
    EXPECT_EQ(button, std::vector<bool>{false});
    Frames(10);
    EXPECT_EQ(button, (std::vector<bool>{false, true})) << "usable again after 10 s of play";
}

TEST_F(RocketTest, TheTargetIsTheEnemyNearestTheLauncherAndTheFirstListedOfATie) {
    Time::SetTimeScale(0.00001f);  // hold the missile on its first leg
    GameObject* ahead = Box("Ahead", {0, 0, 20}, {1, 1, 1}, "Enemy");
    GameObject* aside = Box("Aside", {20, 0, 0}, {1, 1, 1}, "Enemy");
    Box("Behind", {0, 0, -30}, {1, 1, 1}, "Enemy");
    GameObject* decoy = Box("Decoy", {0, 50, 0}, {1, 1, 1}, "RocketDistraction");
    // Launched next to the far enemy: distances count from the launcher, not the missile.
    HomingMissile_Launcher* missile = Launch({0, 0, -28});
    Frames(1);
    ASSERT_EQ(missile->enemiesInScene.size(), 3u);
    EXPECT_EQ(missile->closestTarget.get(), ahead) << "a tie goes to the first listed";
    EXPECT_EQ(missile->rocketLauncher.get(), launcherObject);

    // Judged again every frame from where the launcher is now.
    launcherObject->transform()->localPosition = {15, 0, 0};
    Frames(1);
    EXPECT_EQ(missile->closestTarget.get(), aside);

    // The first listed enemy gone: the distraction is the target.
    Object::Destroy(ahead);
    Frames(2);
    EXPECT_EQ(missile->closestTarget.get(), decoy);
}

TEST_F(RocketTest, TheMissileFliesTenUnitsAlongZThenStrikesTheEnemyAndExplodes) {
    // The launcher faces away from +z: the first leg runs along world z all the same.
    launcherObject->transform()->SetEulerAngles({0, 180, 0});
    GameObject* enemy = Box("Enemy", {6, 0, 30}, {1.5f, 3, 1.5f}, "Enemy");
    HomingMissile_Launcher* missile = Launch({0, 0, 0.5f});
    missile->explosion = Template("Blast", {});
    Ref<GameObject> missileObject = missile->gameObject();
    Frames(26);
    ASSERT_TRUE(missileObject);
    Vector3 p = missileObject->transform()->position();
    EXPECT_TRUE(std::abs(p.z - 10) < 0.01f || std::abs(p.z - 11) < 0.01f) << p.z;
    EXPECT_LT(std::abs(p.x), 0.5f);
    EXPECT_LT(std::abs(p.y), 0.5f);
    Frames(60);
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(struck[0].first, enemy);
    EXPECT_EQ(struck[0].second, missile);
    EXPECT_EQ(CountNamed("Blast"), 1) << "an explosion where the missile struck";
    Frames(1);
    EXPECT_FALSE(missileObject) << "the coordinator's answer removes the missile";
}

TEST_F(RocketTest, WithNeitherEnemyNorDistractionTheMissileStaysAfterItsFirstLeg) {
    HomingMissile_Launcher* missile = Launch({0, 0, 0.5f});
    Ref<GameObject> missileObject = missile->gameObject();
    Frames(100);
    ASSERT_TRUE(missileObject);
    EXPECT_EQ(missile->closestTarget.get(), nullptr);
    EXPECT_GT(missileObject->transform()->position().z, 9.9f);
    EXPECT_TRUE(struck.empty());
}

/// A missile let go inside a rocket-damage area; the area's owner has hit points when asked.
TEST_F(RocketTest, AreasSwallowMissilesWithABlastAndAnEnemysAreaPassesTwoHundredDamage) {
    for (bool enemy : {false, true}) {
        SCOPED_TRACE(enemy ? "an enemy's area" : "a decoy");
        GameObject* owner = GameObject::Create("Owner");
        owner->transform()->localPosition = {0, 20, 40};
        if (enemy) {
            // As an enemy is built: a kinematic body moved by its agent, the area a part of it.
            auto* body = owner->AddComponent<Rigidbody>();
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
        }
        auto* points = owner->AddComponent<CharacterDamage>();
        points->hitPoints = 500;
        GameObject* area = engine.CreateObject("Area", owner->transform());
        area->layer = CombatLayers::Effects;
        auto* volume = area->AddComponent<SphereCollider>();
        volume->isTrigger = true;
        volume->radius = 3;
        area->AddComponent<RocketDamage_AreaHandler>()->isEnemy = enemy;

        HomingMissile_Launcher* missile = Launch({0, 20, 38});
        Ref<GameObject> m = missile->gameObject();
        Frames(2);
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->GetComponent<MeshRenderer>()->enabled()) << "the missile vanishes at once";
        EXPECT_FLOAT_EQ(points->hitPoints, enemy ? 300 : 500);
        Frames(45);
        EXPECT_TRUE(m) << "removed a second after it entered";
        Frames(10);
        EXPECT_FALSE(m);
        EXPECT_TRUE(struck.empty());
        Object::Destroy(owner);
        Frames(1);
    }
}

}
