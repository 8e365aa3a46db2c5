/*
 * Sets up a ready-to-run robot scene for tests and records what the robot announces. SetUp adds
 * the modules, registers the component types, lays the ground and assembles the robot while it is
 * inactive, then activates it, attaches the recorder and runs two frames. Tests advance time with
 * Frames or Fly and read the results from the pointers and from the recorder's counters, which
 * fill through static events of the controller classes.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimRegistration.h"
#include "platform/anim/AnimationModule.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "robot/HeroCamera.h"
#include "robot/HeroControllerExtension.h"
#include "robot/HeroCtrl.h"
#include "robot/RobotRegistration.h"
#include "session/GameConstants.h"
#include "support/Builders.h"
#include "support/GameTest.h"

/// Counts the announcements of the robot and remembers the last normalised health.
class RobotEvents : public Behaviour {
public:
    int flyingStopped = 0;
    std::vector<bool> statesAtStop;
    std::vector<float> health;
    int setPosition = 0;
    Ref<HeroCtrl> robot;
    // The handlers are keyed by this object and capture its pointer, so OnDisable must remove them
    // under the same key from the same three events.
    void OnEnable() override {
        HeroCtrl::RobotFlyingStopped.Add(this, [this] {
            ++flyingStopped;
            // Keeps the flying state as seen inside the announcement, one entry per stop. An unset
            // robot is recorded as false.
            statesAtStop.push_back(robot && robot->PlayerState());
        });
        HeroControllerExtension::NormalizedHealthLeft.Add(this, [this](float v) { health.push_back(v); });
        HeroControllerExtension::OnSetPosition.Add(this, [this] { ++setPosition; });
    }
    void OnDisable() override {
        HeroCtrl::RobotFlyingStopped.RemoveAll(this);
        HeroControllerExtension::NormalizedHealthLeft.RemoveAll(this);
        HeroControllerExtension::OnSetPosition.RemoveAll(this);
    }
};

/// A robot on a flat ground with a follow camera, animation sets without clips (the controller
/// only needs their parameters and tags) and every module the controller uses.
class RobotTest : public GameTest {
protected:
    PhysicsModule physics;
    InputModule input;
    AnimationModule animation;

    GameObject* robotObject = nullptr;
    GameObject* camera = nullptr;
    HeroCtrl* ctrl = nullptr;
    HeroControllerExtension* ext = nullptr;
    HeroCamera* follow = nullptr;
    Rigidbody* body = nullptr;
    RobotEvents* events = nullptr;
    GameObject* particles = nullptr;

    // Builds a new animator controller with two float and eight bool parameters and two layers.
    // Layers are copied into the controller, so both must be complete before the assignment, and
    // Prepare comes last, once parameters and layers are in place.
    static std::shared_ptr<AnimatorController> Set(const std::string& name, const std::string& tag) {
        auto c = std::make_shared<AnimatorController>();
        c->name = name;
        for (const char* p : {"AxisX", "AxisY"}) c->parameters.push_back({p, AnimatorControllerParameterType::Float});
        for (const char* p :
             {"Grounded", "Jump", "CanLand", "Balancing", "WallRunL", "WallRunR", "WallRunUp", "PickUp"})
            c->parameters.push_back({p, AnimatorControllerParameterType::Bool});
        AnimatorControllerLayer base;
        base.name = "Base Layer";
        AnimatorState s;
        s.name = "Idle";
        // The tag is the only difference in content between the walking and flying sets:
        // "MoveTree" for the first, "Fly" for the second.
        s.tag = tag;
        base.states.push_back(s);
        AnimatorControllerLayer feet;
        feet.name = "FeetIK";
        feet.ikPass = true;
        AnimatorState empty;
        empty.name = "Empty";
        feet.states.push_back(empty);
        c->layers = {base, feet};
        c->Prepare();
        return c;
    }

    void SetUp() override {
        GameTest::SetUp();
        engine.AddModule(&input);
        engine.AddModule(&physics);
        engine.AddModule(&animation);
        RegisterAnimTypes();
        RegisterRobotTypes();
        Build::Ground();

        camera = GameObject::Create("Camera");
        camera->tag = "MainCamera";
        camera->transform()->localPosition = {0, 2, -5};

        robotObject = GameObject::Create("Robot");
        // Inactive during assembly, so that activation finds the layers, animator sets, root bone,
        // health and camera already filled in.
        robotObject->SetActive(false);
        body = robotObject->AddComponent<Rigidbody>();
        Build::RobotBody(robotObject);
        auto* animator = robotObject->AddComponent<Animator>();
        ctrl = robotObject->AddComponent<HeroCtrl>();
        // Every layer bit except bit 8: 1 << 8 is 256 and its complement is -257. The camera's
        // collision mask below uses the same value.
        ctrl->groundLayers = ctrl->wallRunLayers = ~(1 << 8);
        ctrl->animCtrl.baseC = Set("baseC", "MoveTree");
        ctrl->animCtrl.fly = Set("fly", "Fly");
        ctrl->animCtrl.baseCWithPersonInHand = Set("baseCWithPersonInHand", "MoveTree");
        ctrl->animCtrl.flyWithPersonInHand = Set("flyWithPersonInHand", "Fly");
        animator->runtimeAnimatorController = ctrl->animCtrl.baseC;
        GameObject* root = engine.CreateObject("RootBone", robotObject->transform());
        root->transform()->localPosition = {0, 1, 0};
        ctrl->rootBone = root->transform();
        particles = engine.CreateObject("FlyParticles", robotObject->transform());
        particles->SetActive(false);
        ext = robotObject->AddComponent<HeroControllerExtension>();
        ext->healthLeft = 100;
        ext->totalHealth = 100;
        ext->flyParticles = {particles};
        follow = robotObject->AddComponent<HeroCamera>();
        follow->cam = camera->transform();
        follow->collisionLayers = ~(1 << 8);
        robotObject->SetActive(true);

        // Added after the robot was activated, so announcements made during that activation are
        // not counted.
        events = GameObject::Create("Events")->AddComponent<RobotEvents>();
        events->robot = ctrl;
        Frames(2);
    }

    /// Frames of 0.02 s: one physics step each.
    void Frames(int n) {
        // One simulated second takes 50 calls to Frame.
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }

    /// Takes off and lets the request settle.
    void Fly() {
        ctrl->StartFlying();
        Frames(12);
        ASSERT_TRUE(ctrl->PlayerState());
    }

    Animator* animator() const { return robotObject->GetComponent<Animator>(); }
};
