/*
 * Takes one enemy through sighting, chase, shooting and giving up, in a running engine with
 * physics and a baked navigation mesh. SetUp bakes the floor and wall first, then adds the robot
 * and the enemy. The test moves the robot by writing its position, lets simulated time pass with
 * Seconds, and reads the brain's state. Shots are counted through the gun's damage event.
 */
#include <gtest/gtest.h>

#include "combat/AI.h"
#include "combat/CharacterDamage.h"
#include "combat/NPCAttack.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "robot/HeroControllerExtension.h"

namespace {
/// One enemy on a baked floor of 80 m with a high wall in the north-east corner to hide behind,
/// and the robot it hunts by sight only (its hearing is turned off).
class BrainTest : public ::testing::Test {
protected:
    // The modules are declared before the engine, so they are destroyed after it and the pointers
    // given to AddModule outlive their user.
    PhysicsModule physics;
    NavModule nav;
    Engine engine;
    GameObject* robot = nullptr;
    AI* ai = nullptr;
    NavMeshAgent* agent = nullptr;
    int shotsOnRobot = 0;

    static GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->localPosition = pos;
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }

    void SetUp() override {
        Debug::SetEcho(false);
        engine.AddModule(&physics);
        engine.AddModule(&nav);
        Box("Floor", {0, -0.5f, 0}, {80, 1, 80});
        // Spans x 12 to 28 and z 19.5 to 20.5, so a robot at (20, 0, 30) has it between itself and
        // an enemy near the origin.
        Box("Wall", {20, 5, 20}, {16, 10, 1});
        GameObject::Create("Surface")->AddComponent<NavMeshSurface>()->BuildNavMesh();

        robot = GameObject::Create("Robot");
        robot->tag = "Player";
        robot->layer = 8;
        robot->transform()->localPosition = {0, 0, 14};
        auto* capsule = robot->AddComponent<CapsuleCollider>();
        capsule->center = {0, 1.25f, 0};
        capsule->radius = 0.6f;
        capsule->height = 2.5f;
        auto* ext = robot->AddComponent<HeroControllerExtension>();
        ext->healthLeft = ext->totalHealth = 1000;

        GameObject* enemy = GameObject::Create("Enemy");
        // Kept inactive until its components and fields are set, so the enemy first becomes active
        // complete.
        enemy->SetActive(false);
        enemy->tag = "Enemy";
        enemy->transform()->localPosition = {0, 0, -20};
        auto* body = enemy->AddComponent<CapsuleCollider>();
        body->center = {0, 0.9f, 0};
        body->radius = 0.35f;
        body->height = 1.8f;
        agent = enemy->AddComponent<NavMeshAgent>();
        ai = enemy->AddComponent<AI>();
        ai->listenRange = 0;
        ai->eyeHeight = 1.45f;
        enemy->AddComponent<NPCAttack>()->damage = 1;
        enemy->AddComponent<CharacterDamage>();
        enemy->SetActive(true);
        NPCAttack::ConsumePlayerHealth.Add(robot, [this](float) { ++shotsOnRobot; });
    }
    void TearDown() override { Debug::SetEcho(true); }

    void Seconds(double s) {
        // Steps of 0.02 s; the cast drops a remainder, so 0.5 s gives 25 frames.
        for (int i = 0; i < static_cast<int>(s * 50); ++i) engine.Frame(0.02);
    }
    float Distance() const {
        Vector3 d = robot->transform()->position() - ai->transform()->position();
        // Height is dropped, so only the distance along the floor counts.
        d.y = 0;
        return glm::length(d);
    }
};
}

TEST_F(BrainTest, SeesChasesStandsInRangeFacesAndShootsThenGivesUpOutOfSight) {
    Seconds(0.5);
    EXPECT_EQ(ai->state, AIState::Watch) << "34 m away: out of sight";
    robot->transform()->localPosition = {0, 0, 4};
    Seconds(1);
    EXPECT_EQ(ai->state, AIState::Attack);
    Seconds(6);
    EXPECT_LE(Distance(), ai->shootRange + 0.5f) << "chased into shooting range";
    EXPECT_GT(Distance(), 5.0f) << "and stopped there";
    // A dot product above 0.99 allows about 8 degrees of error.
    Vector3 toRobot = glm::normalize(robot->transform()->position() - ai->transform()->position());
    EXPECT_GT(glm::dot(ai->transform()->forward(), Vector3(toRobot.x, 0, toRobot.z)), 0.99f) << "faces the robot";
    EXPECT_GT(shotsOnRobot, 0);

    // Behind the wall: the enemy runs to where it last saw the robot and gives up 6 s later.
    robot->transform()->localPosition = {20, 0, 30};
    Seconds(3);
    EXPECT_EQ(ai->state, AIState::Attack);
    EXPECT_FALSE(ai->targetVisible);
    // Taken 3 s after the robot moved, so shots before that do not count; the next 5 s bring the
    // time out of sight to 8 s.
    int shots = shotsOnRobot;
    Seconds(5);
    EXPECT_EQ(ai->state, AIState::Watch);
    EXPECT_EQ(shotsOnRobot, shots) << "no shot goes through the wall";
}
