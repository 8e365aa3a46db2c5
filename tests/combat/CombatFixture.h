#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/AI.h"
#include "combat/CharacterDamage.h"
#include "combat/CombatRegistration.h"
#include "combat/NPCAttack.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "robot/HeroControllerExtension.h"
#include "support/Builders.h"
#include "support/GameTest.h"

/// Counts what leaves the enemy: health taken from the robot and kills.
class CombatEvents : public Behaviour {
public:
    // One entry for each damage event, so its size serves as the number of shots that reached the
    // robot.
    std::vector<float> damage;
    int kills = 0;
    // Both subscriptions use this object as their key, which OnDisable needs to remove them; the
    // handlers capture this and must not outlive it.
    void OnEnable() override {
        NPCAttack::ConsumePlayerHealth.Add(this, [this](float d) { damage.push_back(d); });
        CharacterDamage::EnemyKilled.Add(this, [this] { ++kills; });
    }
    void OnDisable() override {
        NPCAttack::ConsumePlayerHealth.RemoveAll(this);
        CharacterDamage::EnemyKilled.RemoveAll(this);
    }
};

/// A robot (tag "Player", layer 8) two metres in front of one enemy that carries a brain, a gun
/// and hit points, on a ground without a navigation mesh, so the brain stays put and the tests
/// drive the gun and the damage by hand.
class CombatTest : public GameTest {
protected:
    PhysicsModule physics;
    AnimationModule animation;

    GameObject* robot = nullptr;
    GameObject* enemy = nullptr;
    AI* ai = nullptr;
    NPCAttack* gun = nullptr;
    CharacterDamage* damage = nullptr;
    Animation* anim = nullptr;
    CombatEvents* events = nullptr;
    std::vector<std::string>& log = lines;

    static std::shared_ptr<AnimationClip> Clip(const std::string& name, float length) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->length = length;
        return c;
    }

    void SetUp() override {
        GameTest::SetUp();
        engine.AddModule(&physics);
        engine.AddModule(&animation);
        RegisterAnimTypes();
        RegisterCombatTypes();
        Build::Ground();

        robot = GameObject::Create("Robot");
        robot->tag = "Player";
        robot->transform()->localPosition = {0, 0, 2};
        Build::RobotBody(robot);
        auto* ext = robot->AddComponent<HeroControllerExtension>();
        ext->healthLeft = ext->totalHealth = 100;

        enemy = GameObject::Create("Enemy");
        enemy->SetActive(false);
        enemy->tag = "Enemy";
        anim = enemy->AddComponent<Animation>();
        anim->playAutomatically = false;
        for (const char* n : {"idle", "walk", "run", "shoot", "hit", "death"}) anim->AddClip(Clip(n, 1.0f), n);
        ai = enemy->AddComponent<AI>();
        gun = enemy->AddComponent<NPCAttack>();
        damage = enemy->AddComponent<CharacterDamage>();
        enemy->SetActive(true);

        events = GameObject::Create("Events")->AddComponent<CombatEvents>();
        Frames(2);
        // Aim at the robot's chest, close enough (under 2.5 m) that no inaccuracy applies.
        ai->lastVisibleTargetPosition = {0, 0.9f, 2};
    }

    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    int Logged(const std::string& line) const { return Count(line); }

    // Passes zero vectors, a null body and a zero last argument, with the robot as the source, so
    // only the amount and the two flags vary.
    void Hit(float amount, bool isPlayer = true, bool isExplosion = false) {
        damage->ApplyDamage(amount, Vector3(0), Vector3(0), robot->transform(), isPlayer, isExplosion, nullptr, 0);
    }
};
