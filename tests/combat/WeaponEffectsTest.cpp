/*
 * Tests the visible answer to gunfire: material flashes on struck enemies, streaks toward the aim
 * point, and particles at the muzzle and the point of impact. No real shooting takes place. Hits
 * are announced by raising the gun's static event by hand, while streaks follow from its firing,
 * aimPoint and hit fields, which the effects pick up as frames run. Timings count in frames of
 * 0.02 s.
 */
#include "combat/MiniGun_FireScript_Handler.h"
#include "combat/WeaponEffects.h"
#include "combat/WeaponsFixture.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TracerRenderer.h"

namespace {

/// A minigun with its effects (no aiming line: the test sets what the gun does), and an enemy
/// of two renderers with materials of their own.
class WeaponEffectsTest : public WeaponsTest {
protected:
    MiniGun_FireScript_Handler* gun = nullptr;
    WeaponEffects* effects = nullptr;
    TracerRenderer* tracers = nullptr;
    GameObject* enemy = nullptr;
    MeshRenderer *body = nullptr, *head = nullptr;
    std::shared_ptr<Material> paint = Material::Create("paint", Color{0.2f, 0.3f, 0.4f, 1});
    std::shared_ptr<Material> visor = Material::Create("visor", Color{0.9f, 0.9f, 0.1f, 1});
    std::shared_ptr<Material> flash = Material::Create("flash", Color{1, 1, 1, 1});

    void SetUp() override {
        WeaponsTest::SetUp();
        GameObject* obj = GameObject::Create("MiniGun");
        // Kept inactive until the tracers and flash material are assigned, so the effects are
        // never active with those fields unset.
        obj->SetActive(false);
        gun = obj->AddComponent<MiniGun_FireScript_Handler>();
        effects = obj->AddComponent<WeaponEffects>();
        tracers = engine.CreateObject("Tracers", obj->transform())->AddComponent<TracerRenderer>();
        effects->tracers = tracers;
        effects->flashMaterial = flash;
        obj->SetActive(true);
        enemy = Box("Enemy", {0, 0, 10}, {1, 2, 1}, "Enemy");
        body = enemy->AddComponent<MeshRenderer>();
        body->material = paint;
        head = engine.CreateObject("Head", enemy->transform())->AddComponent<MeshRenderer>();
        // Two slots, one sharing the body's paint: restoring a single material to every slot, or
        // swapping their order, would fail the checks.
        head->materials = {visor, paint};
        Frames(1);
    }
};

TEST_F(WeaponEffectsTest, AStruckEnemyFlashesBrieflyAndGetsItsOwnLookBack) {
    MiniGun_FireScript_Handler::GunBulletsFired.Raise(enemy);
    // No frame has run since the event, so the swap happens inside Raise. Shared pointers compare
    // by identity: the very same material must come back, not a lookalike.
    EXPECT_EQ(body->material, flash);
    EXPECT_EQ(head->materials, (std::vector<std::shared_ptr<Material>>{flash, flash}));
    Frames(1);
    EXPECT_EQ(body->material, flash) << "still within its flash";
    // Five frames in all: the flash outlasts 0.02 s but is over by 0.1 s.
    Frames(4);
    EXPECT_EQ(body->material, paint);
    EXPECT_EQ(head->materials, (std::vector<std::shared_ptr<Material>>{visor, paint}));
    // Fire lands every frame: the flash pulses instead of staying white.
    MiniGun_FireScript_Handler::GunBulletsFired.Raise(enemy);
    // A hit this soon after a flash is ignored; 0.08 s later the next one flashes again.
    EXPECT_EQ(body->material, paint);
    Frames(4);
    MiniGun_FireScript_Handler::GunBulletsFired.Raise(enemy);
    EXPECT_EQ(body->material, flash);
}

TEST_F(WeaponEffectsTest, TheLookComesBackWhenTheEffectsStopAndAGoneEnemyIsSkipped) {
    MiniGun_FireScript_Handler::GunBulletsFired.Raise(enemy);
    effects->SetEnabled(false);
    // Disabling restores the look at once, without waiting for a frame.
    EXPECT_EQ(body->material, paint);
    EXPECT_EQ(head->materials, (std::vector<std::shared_ptr<Material>>{visor, paint}));

    effects->SetEnabled(true);
    MiniGun_FireScript_Handler::GunBulletsFired.Raise(enemy);
    // Destroyed in mid-flash; the six frames (0.12 s) run past the moment its look would be
    // restored.
    Object::Destroy(enemy);
    Frames(6);
    MiniGun_FireScript_Handler::GunBulletsFired.Raise(nullptr);
    Frames(1);
}

TEST_F(WeaponEffectsTest, StreaksFlyOnlyWhileTheGunFiresAtItsPace) {
    gun->aimPoint = {0, 0, 30};
    Frames(5);
    EXPECT_EQ(tracers->tracerCount, 0);
    gun->firing = true;
    effects->tracerInterval = 0.05f;
    Frames(10);  // 0.2 s: a streak at once and one every 0.05 s after
    // Streaks due at 0, 0.05, 0.1, 0.15 and 0.2 s would make five; starts fall on 0.02 s frames,
    // hence the range.
    EXPECT_GE(tracers->tracerCount, 3);
    EXPECT_LE(tracers->tracerCount, 5);
    auto pieces = tracers->Pieces(Time::time());
    ASSERT_FALSE(pieces.empty());
    for (auto& p : pieces) EXPECT_LE(p.head.z, 30.0f + 1e-3f);
    gun->firing = false;
    Frames(30);
    tracers->Pieces(Time::time());
    EXPECT_EQ(tracers->tracerCount, 0) << "every streak has arrived";
}

TEST_F(WeaponEffectsTest, EachStreakFlashesAtTheMuzzleAndWhereItLands) {
    ParticleSystem* parts[4];
    const char* names[4] = {"MuzzleFlash", "ImpactFlash", "Sparks", "Dust"};
    for (int i = 0; i < 4; ++i) parts[i] = engine.CreateObject(names[i])->AddComponent<ParticleSystem>();
    effects->muzzleFlash = parts[0];
    effects->impactFlash = parts[1];
    effects->sparks = parts[2];
    effects->dust = parts[3];
    effects->impactParticles = 4;
    // One unit thick around z = 30, so its near face is at 29.5, the aim used below; the enemy's
    // is likewise at 9.5.
    GameObject* wall = Box("Wall", {0, 0, 30}, {10, 10, 1}, "Untagged");
    struct Case {
        const char* what;
        GameObject* struck;
        Vector3 aim;
        size_t muzzle, flash, sparks, dust;
    } cases[] = {
        {"an enemy: the most sparks", enemy, {0, 0, 9.5f}, 2, 1, 4, 0},
        {"a wall: fewer sparks and its dust", wall, {0, 0, 29.5f}, 2, 1, 2, 4},
        {"the sky: nothing lands", nullptr, {0, 0, 40}, 2, 0, 0, 0},
    };
    gun->firing = true;
    for (const Case& c : cases) {
        // Emptied for each case, so the counts belong to one streak alone.
        for (ParticleSystem* p : parts) p->Clear();
        gun->aimPoint = c.aim;
        // Without this reset the sky case would keep the wall's collider and count as a hit.
        gun->hit = RaycastHit{};
        if (c.struck) {
            gun->hit.point = c.aim;
            gun->hit.collider = c.struck->GetComponent<Collider>();
        } else {
            gun->hit.point = {0, 0, 25};  // struck short of the line's end: not where the round went
        }
        effects->tracerInterval = 0;
        Frames(1);  // one streak a frame
        EXPECT_EQ(parts[0]->particles().size(), c.muzzle) << c.what;
        EXPECT_EQ(parts[1]->particles().size(), c.flash) << c.what;
        EXPECT_EQ(parts[2]->particles().size(), c.sparks) << c.what;
        EXPECT_EQ(parts[3]->particles().size(), c.dust) << c.what;
    }
}

}  // namespace
