/*
 * Checks the Animator: parameters, transitions, layers with masks, blend trees, root motion,
 * inverse kinematics, events and the errors for bad data. Small builders put clips, states and
 * layers together into a prepared controller, which a test assigns to an animator on the fixture's
 * Hips/Leg/Foot chain. Frames are then run and the node angles, positions or log are compared with
 * values worked out by hand. Behaviours on the same object receive the animator's callbacks, and
 * some of them answer by moving the object or setting foot goals.
 */
#include <cmath>

#include "platform/anim/AnimFixture.h"

namespace {
constexpr double kStep = 1.0 / 64;  // exact in binary: play times land on the keys

AnimatorControllerParameter Param(const std::string& name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = name;
    p.type = type;
    return p;
}

AnimatorState State(const std::string& name, std::shared_ptr<AnimationClip> clip, const std::string& tag = "") {
    AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    s.tag = tag;
    return s;
}

// Prepare comes last, once the parameters and layers are in place. The file name set here is the
// one that binding errors are expected to quote.
std::shared_ptr<AnimatorController> Controller(std::vector<AnimatorControllerParameter> params,
                                               std::vector<AnimatorControllerLayer> layers) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "test";
    c->file = "test.controller.json";
    c->parameters = std::move(params);
    c->layers = std::move(layers);
    c->Prepare();
    return c;
}

// The mask, weight and IK pass keep their defaults; a test that needs others changes the returned
// layer before building the controller.
AnimatorControllerLayer Layer(const std::string& name, std::vector<AnimatorState> states,
                              std::vector<AnimatorTransition> transitions = {}) {
    AnimatorControllerLayer l;
    l.name = name;
    l.states = std::move(states);
    l.transitions = std::move(transitions);
    return l;
}

/// Walks one metre forward per loop of one second.
std::shared_ptr<AnimationClip> WalkClip() {
    auto c = std::make_shared<AnimationClip>();
    c->name = "walk";
    c->length = 1;
    c->wrapMode = WrapMode::Loop;
    // There are no node tracks, so this clip moves the object without posing the chain.
    c->rootMotion.position = {{0, {0, 0, 0}}, {1, {0, 0, 1}}};
    c->Prepare();
    return c;
}

// Takes over root motion: it adds the frame's movement, scaled by factor, and the frame's turn to
// the object itself. With a factor of 1 it moves the object as far as the clip does.
class RootMover : public Behaviour {
public:
    float factor = 1;
    void OnAnimatorMove() override {
        Animator* a = GetComponent<Animator>();
        transform()->SetPosition(transform()->position() + a->deltaPosition() * factor);
        transform()->SetRotation(transform()->rotation() * a->deltaRotation());
    }
};

// Shared by all OrderProbe objects and not reset by the fixture, so a test clears it before use.
std::vector<std::string> order;

// Writes down the callbacks in the order they arrive, with the layer number for the IK pass.
class OrderProbe : public Behaviour {
public:
    void Update() override { order.push_back("Update"); }
    void OnAnimatorMove() override { order.push_back("OnAnimatorMove"); }
    void OnAnimatorIK(int layer) override { order.push_back("OnAnimatorIK(" + std::to_string(layer) + ")"); }
    void LateUpdate() override { order.push_back("LateUpdate"); }
};

/// Plants the foot of the character's chain at a point and lowers the body.
class FootPlanter : public Behaviour {
public:
    Vector3 target{0, 0, 0};
    float lower = 0;
    // When false the handler sets nothing, which shows what the animator does without goals.
    bool active = true;
    void OnAnimatorIK(int) override {
        if (!active) return;
        Animator* a = GetComponent<Animator>();
        // Works from the current body position, so the body would sink further with each frame if
        // the animator did not first return it to the animated pose.
        a->SetBodyPosition(a->bodyPosition() - Vector3(0, lower, 0));
        a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
        a->SetIKPosition(AvatarIKGoal::LeftFoot, target);
    }
};
}

// No frames are run: the value moves only through the step passed to SetFloat. With a damp time of
// 0.15 s omega is 13.33, so after 15 steps, 0.3 s, the value should be 1 - 5 * e^-4 = 0.908. It
// must never pass the target of 1.
TEST_F(AnimTest, DampedParameterFollowsItsTargetAsTheDampTimeSays) {
    GameObject* hero = Character();
    auto* animator = hero->AddComponent<Animator>();
    animator->runtimeAnimatorController =
        Controller({Param("AxisY", AnimatorControllerParameterType::Float)}, {Layer("Base", {State("Idle", nullptr)})});
    const float damp = 0.15f, dt = 0.02f;
    const float omega = 2 / damp;
    float peak = 0;
    for (int step = 1; step <= 50; ++step) {
        animator->SetFloat("AxisY", 1, damp, dt);
        float t = step * dt;
        // A critically damped follow from rest: 1 - (1 + wt) e^(-wt).
        float expected = 1 - (1 + omega * t) * std::exp(-omega * t);
        EXPECT_NEAR(animator->GetFloat("AxisY"), expected, 0.01f) << "after " << t << " s";
        peak = std::max(peak, animator->GetFloat("AxisY"));
    }
    EXPECT_LE(peak, 1.0f);
    // Without a damp time the value is set at once.
    animator->SetFloat("AxisY", 0);
    EXPECT_EQ(animator->GetFloat("AxisY"), 0.0f);
}

// The clips last 1 s, so the exit time of 0.5 is reached at 0.5 s, 1.5 s and so on. Both the exit
// time and the condition have to hold before the change to Walk starts.
TEST_F(AnimTest, TransitionWaitsForExitTimeAndConditionAndBlends) {
    GameObject* hero = Character();
    auto* animator = hero->AddComponent<Animator>();
    AnimatorTransition toWalk;
    toWalk.from = "Idle";
    toWalk.to = "Walk";
    toWalk.hasExitTime = true;
    toWalk.exitTime = 0.5f;
    toWalk.duration = 0.25f;
    AnimatorCondition go;
    go.parameter = "Go";
    go.mode = AnimatorConditionMode::If;
    toWalk.conditions = {go};
    AnimatorTransition toJump;
    // "Any" lets the transition start from whichever state is current, and a duration of 0 makes
    // it a cut without a blend.
    toJump.from = "Any";
    toJump.to = "Jump";
    toJump.duration = 0;
    AnimatorCondition jump;
    jump.parameter = "Jump";
    toJump.conditions = {jump};
    animator->runtimeAnimatorController = Controller(
        {Param("Go", AnimatorControllerParameterType::Bool), Param("Jump", AnimatorControllerParameterType::Trigger)},
        {Layer("Base",
               {State("Idle", PoseClip("idle", "Hips", 0), "Rest"),
                State("Walk", PoseClip("walkPose", "Hips", 40), "Move"),
                State("Jump", PoseClip("jump", "Hips", -20), "Jump")},
               {toWalk, toJump})});
    Transform* hips = hero->transform()->Find("Hips");

    // Go is set at 0.7 s: past this loop's exit time, so the change waits for the next (1.5 s).
    Run(45, kStep);
    animator->SetBool("Go", true);
    // These frames bring the total to 95 / 64 = 1.484 s, just short of the exit time. The next two
    // reach 1.516 s and the transition starts.
    Run(50, kStep);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Run(2, kStep);
    ASSERT_TRUE(animator->IsInTransition(0));
    AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
    AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(current.IsName("Idle"));
    EXPECT_TRUE(current.IsTag("Rest"));
    EXPECT_TRUE(next.IsName("Walk"));
    EXPECT_TRUE(next.IsTag("Move"));
    // Eight frames are 0.125 s, about half of the 0.25 s blend, so the angle is near 20. The wide
    // bounds leave room for the frame in which the blend began.
    Run(8, kStep);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_GT(AngleX(hips), 5.0f);
    EXPECT_LT(AngleX(hips), 35.0f);
    Run(8, kStep);
    EXPECT_FALSE(animator->IsInTransition(0));
    current = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(current.IsName("Walk"));
    // A state answers to its bare name and to the name with its layer in front.
    EXPECT_TRUE(current.IsName("Base.Walk"));
    EXPECT_FALSE(current.IsName("Idle"));
    // Outside a transition there is no next state, which shows as an empty name.
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).name.empty());
    EXPECT_NEAR(AngleX(hips), 40.0f, 0.01f);

    // A trigger is taken at once from any state and used up.
    animator->SetTrigger("Jump");
    Run(1, kStep);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Jump"));
    EXPECT_FALSE(animator->GetBool("Jump"));
    Run(1, kStep);
    EXPECT_NEAR(AngleX(hips), -20.0f, 0.01f);
}

// WalkClip moves 1 m in 64 frames, so a factor of 1.5 gives 1.5 m. When a handler exists it alone
// decides, whatever applyRootMotion says; without one, that flag does. A yaw of 90 degrees turns
// the forward step along z into one along x.
TEST_F(AnimTest, RootMotionGoesToTheHandlerOrToTheObject) {
    struct Case {
        const char* what;
        bool handler;
        float factor;
        bool applyRootMotion;
        float yaw;
        Vector3 moved;
    };
    const Case cases[] = {
        {"a handler scales it", true, 1.5f, true, 0, {0, 0, 1.5f}},
        {"a handler takes it even when the animator would not apply it", true, 2, false, 0, {0, 0, 2}},
        {"no handler: the animator applies it", false, 1, true, 0, {0, 0, 1}},
        {"no handler, not applied", false, 1, false, 0, {0, 0, 0}},
        {"in world space, along the facing", false, 1, true, 90, {1, 0, 0}},
    };
    auto controller = Controller({}, {Layer("Base", {State("Walk", WalkClip())})});
    for (const Case& c : cases) {
        GameObject* hero = Character();
        hero->transform()->SetEulerAngles({0, c.yaw, 0});
        auto* animator = hero->AddComponent<Animator>();
        animator->runtimeAnimatorController = controller;
        animator->applyRootMotion = c.applyRootMotion;
        if (c.handler) hero->AddComponent<RootMover>()->factor = c.factor;
        // The last frame lands on the end of the loop, where the clip's position jumps from 1 back
        // to 0. The movement must still count as forward there.
        Run(64, kStep);
        EXPECT_NEAR(glm::length(hero->transform()->position() - c.moved), 0.0f, 1e-3f) << c.what;
        Object::Destroy(hero);
        // A frame of zero length gives the engine a turn after Destroy without advancing time.
        Run(1, 0);
    }
}

// The first 32 frames move the object 0.5 m. Switching the handler off does not hand the movement
// back to the animator, so the object stays where it is.
TEST_F(AnimTest, DisabledRootMotionHandlerStillKeepsRootMotionFromTheObject) {
    auto controller = Controller({}, {Layer("Base", {State("Walk", WalkClip())})});
    GameObject* hero = Character();
    auto* animator = hero->AddComponent<Animator>();
    animator->runtimeAnimatorController = controller;
    auto* mover = hero->AddComponent<RootMover>();
    Run(32, kStep);
    mover->SetEnabled(false);
    Vector3 at = hero->transform()->position();
    Run(32, kStep);
    EXPECT_NEAR(glm::length(hero->transform()->position() - at), 0.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.5f, 1e-3f);
}

// A value survives a swap when both controllers have a parameter of the same name and type. Speed
// and Count do; Armed changes from Bool to Int and starts again at 0. The swap takes effect on
// assignment, so parameters, layers and the current state can be read before another frame runs.
TEST_F(AnimTest, ControllerSwapKeepsParametersBothHave) {
    using T = AnimatorControllerParameterType;
    auto a = Controller(
        {Param("Speed", T::Float), Param("Armed", T::Bool), Param("Count", T::Int), Param("OnlyA", T::Float)},
        {Layer("Base", {State("Walk", PoseClip("a", "Hips", 10))})});
    AnimatorControllerParameter onlyB = Param("OnlyB", T::Bool);
    onlyB.defaultBool = true;
    auto upper = Layer("Upper", {State("Wave", PoseClip("wave", "Hips/Leg", 30))});
    upper.defaultWeight = 0.25f;
    auto b = Controller(
        {Param("Speed", T::Float), Param("Armed", T::Int), Param("Count", T::Int), onlyB},
        {Layer("Base", {State("Fly", PoseClip("b", "Hips", 50)), State("Land", PoseClip("c", "Hips", 0))}), upper});
    GameObject* hero = Character();
    auto* animator = hero->AddComponent<Animator>();
    animator->runtimeAnimatorController = a;
    animator->SetFloat("Speed", 0.7f);
    animator->SetBool("Armed", true);
    animator->SetInteger("Count", 3);
    Run(2);

    animator->runtimeAnimatorController = b;
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.7f);
    EXPECT_EQ(animator->GetInteger("Count"), 3);
    EXPECT_EQ(animator->GetInteger("Armed"), 0) << "same name, other kind: starts from the new default";
    EXPECT_TRUE(animator->GetBool("OnlyB"));
    EXPECT_FALSE(animator->HasParameter("OnlyA"));
    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.25f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fly"));
    // The pose, unlike the state, is read after a frame has been run with the new controller.
    Run(1);
    EXPECT_NEAR(AngleX(hero->transform()->Find("Hips")), 50.0f, 0.01f);

    animator->runtimeAnimatorController = a;
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.7f);
    // Armed was an Int in between, so the true set earlier is not brought back. OnlyA is also back
    // at its default, as the other controller did not have it.
    EXPECT_FALSE(animator->GetBool("Armed"));
    EXPECT_EQ(animator->GetFloat("OnlyA"), 0.0f);
}

// The upper layer animates both nodes, but its mask admits only the leg. At weight 0.5 the leg
// stands half way between 10 and 50, at 30, and the hips keep the base layer's 10.
TEST_F(AnimTest, UpperLayersOverrideByWeightInsideTheirMask) {
    GameObject* hero = Character();
    auto* animator = hero->AddComponent<Animator>();
    auto base = Layer("Base", {State("Stand", nullptr)});
    base.states[0].clip = std::make_shared<AnimationClip>();
    base.states[0].clip->name = "stand";
    // The values are given by position, so they depend on the order of NodeTrack's members.
    base.states[0].clip->tracks = {NodeTrack{"Hips", {}, {}, {{0, {10, 0, 0}}}, {}, {}},
                                   NodeTrack{"Hips/Leg", {}, {}, {{0, {10, 0, 0}}}, {}, {}}};
    base.states[0].clip->Prepare();
    auto upper = Layer("Upper", {State("Lean", nullptr)});
    upper.states[0].clip = std::make_shared<AnimationClip>();
    upper.states[0].clip->name = "lean";
    upper.states[0].clip->tracks = {NodeTrack{"Hips", {}, {}, {{0, {50, 0, 0}}}, {}, {}},
                                    NodeTrack{"Hips/Leg", {}, {}, {{0, {50, 0, 0}}}, {}, {}}};
    upper.states[0].clip->Prepare();
    upper.mask = {"Hips/Leg"};
    animator->runtimeAnimatorController = Controller({}, {base, upper});
    animator->SetLayerWeight(1, 0.5f);
    Run(1);
    EXPECT_NEAR(AngleX(hero->transform()->Find("Hips")), 10.0f, 0.01f) << "outside the mask";
    EXPECT_NEAR(AngleX(hero->transform()->Find("Hips/Leg")), 30.0f, 0.3f) << "half way";
    // A weight above 1 is kept as given but does not overshoot in the pose: the leg stops at 50,
    // where 10 + 1.3 * 40 would give 62.
    animator->SetLayerWeight(1, 1.3f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.3f);
    Run(1);
    EXPECT_NEAR(AngleX(hero->transform()->Find("Hips/Leg")), 50.0f, 0.01f);
}

// At a child's own position that child has weight 1 and the others 0. Elsewhere the weights are
// never negative and add up to 1, even for a point such as (-2, 3) outside the children.
TEST_F(AnimTest, BlendTreeWeightsAreExactAtChildrenAndSumToOne) {
    BlendTree tree;
    tree.parameterX = "AxisX";
    tree.parameterY = "AxisY";
    for (Vector2 p : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 0), Vector2(-1, 0), Vector2(0, -1)}) {
        BlendTreeChild c;
        c.position = p;
        tree.children.push_back(c);
    }
    std::vector<float> w;
    for (size_t i = 0; i < tree.children.size(); ++i) {
        tree.Weights(tree.children[i].position, w);
        for (size_t j = 0; j < w.size(); ++j) EXPECT_NEAR(w[j], i == j ? 1.0f : 0.0f, 1e-6f) << i << "," << j;
    }
    // Half way between the first child at (0, 0) and the second at (0, 1), so they share the
    // weight equally.
    tree.Weights({0, 0.5f}, w);
    EXPECT_NEAR(w[0], 0.5f, 1e-5f);
    EXPECT_NEAR(w[1], 0.5f, 1e-5f);
    for (Vector2 p : {Vector2(0.3f, 0.7f), Vector2(-2, 3), Vector2(0.9f, -0.2f)}) {
        tree.Weights(p, w);
        float sum = 0;
        for (float x : w) {
            EXPECT_GE(x, 0.0f);
            sum += x;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
    // With no second parameter the children lie on a line. A value of 4 is half way between 2 and
    // 6, so those two get 0.5 each, and 9 lies beyond the last child, which takes all the weight.
    BlendTree line;
    line.parameterX = "Speed";
    for (float x : {0.0f, 2.0f, 6.0f}) {
        BlendTreeChild c;
        c.position = {x, 0};
        line.children.push_back(c);
    }
    line.Weights({4, 0}, w);
    EXPECT_NEAR(w[1], 0.5f, 1e-5f);
    EXPECT_NEAR(w[2], 0.5f, 1e-5f);
    line.Weights({9, 0}, w);
    EXPECT_NEAR(w[2], 1.0f, 1e-5f);
}

// The hips stand at a height of 2 m with two bones of 1 m below them, so the foot rests at 0 and
// can reach targets up to 2 m from the hips.
TEST_F(AnimTest, IkPlacesTheFootAndLowersTheBodyEachFrameAfresh) {
    GameObject* hero = Character();
    auto avatar = std::make_shared<Avatar>();
    avatar->name = "legs";
    avatar->body = "Hips";
    // The chain runs from the hip down to the foot, as node paths under the character.
    avatar->chain(AvatarIKGoal::LeftFoot) = {"Hips", "Hips/Leg", "Hips/Leg/Foot"};
    auto* animator = hero->AddComponent<Animator>();
    animator->avatar = avatar;
    auto feet = Layer("Feet", {State("Empty", nullptr)});
    // Only this layer asks for the IK pass, so the handler is called for layer 1 and not for layer
    // 0. Its state has no clip and leaves the pose to the base layer.
    feet.ikPass = true;
    animator->runtimeAnimatorController =
        Controller({}, {Layer("Base", {State("Stand", PoseClip("stand", "Hips/Leg", 0))}), feet});
    auto* planter = hero->AddComponent<FootPlanter>();
    order.clear();
    hero->AddComponent<OrderProbe>();
    Transform* hips = hero->transform()->Find("Hips");
    Transform* foot = hero->transform()->Find("Hips/Leg/Foot");

    // About 1.78 m from the hips, so within reach.
    planter->target = {0.5f, 0.3f, 0.2f};
    Run(1);
    EXPECT_NEAR(glm::length(foot->position() - planter->target), 0.0f, 1e-3f);
    EXPECT_EQ(order, (std::vector<std::string>{"Update", "OnAnimatorMove", "OnAnimatorIK(1)", "LateUpdate"}));

    planter->target = {0, 0, 0};
    planter->lower = 0.3f;
    Run(3);
    // Three frames that each lowered the result of the one before would leave the hips at 1.1
    // instead of 1.7.
    EXPECT_NEAR(hips->position().y, 1.7f, 1e-4f) << "lowered once, not once per frame";
    EXPECT_NEAR(glm::length(foot->position()), 0.0f, 1e-3f) << "the knee bends to keep the foot down";

    planter->active = false;
    Run(1);
    EXPECT_NEAR(hips->position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(foot->position().y, 0.0f, 1e-4f);
    // With no goal set in this frame, the goal reads back as the animated position of the foot.
    EXPECT_NEAR(glm::length(animator->GetIKPosition(AvatarIKGoal::LeftFoot) - foot->position()), 0.0f, 1e-4f);
}

// A clip that refers to something the object lacks must not play at all. The error has to name the
// clip file, the entry and the controller file, and be logged once although three frames are run.
TEST_F(AnimTest, BindingFailsNamingTheFileAndEntry) {
    struct Case {
        const char* what;
        // Damages a sound clip in one way before it is prepared and bound.
        std::function<void(AnimationClip&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown node path", [](AnimationClip& c) { c.tracks[0].path = "Hips/Tail"; },
         "walk.clip.json: tracks[0] \"Hips/Tail\": no node of that path under /Hero"},
        {"an unknown operation",
         [](AnimationClip& c) {
             c.events.push_back({0.5f, "Vanish", Value()});
         },
         "walk.clip.json: events[0] \"Vanish\": no behaviour on /Hero has that operation"},
    };
    for (const Case& c : cases) {
        // Empties the log so that the count below covers this case alone.
        log.clear();
        auto clip = PoseClip("walk", "Hips", 25);
        clip->file = "walk.clip.json";
        c.spoil(*clip);
        clip->Prepare();
        GameObject* hero = Character();
        // The probe has operations of its own, so the second case fails because of the name and
        // not for want of a behaviour.
        hero->AddComponent<EventProbe>();
        auto* animator = hero->AddComponent<Animator>();
        animator->runtimeAnimatorController = Controller({}, {Layer("Base", {State("Walk", clip)})});
        Run(3);
        EXPECT_NE(animator->bindError().find(c.message), std::string::npos) << c.what << ": " << animator->bindError();
        EXPECT_NE(animator->bindError().find("test.controller.json"), std::string::npos);
        EXPECT_EQ(
            std::count_if(log.begin(), log.end(), [&](auto& l) { return l.find(c.message) != std::string::npos; }), 1)
            << c.what << ": logged once";
        // The clip would hold the hips at 25 degrees, so 0 shows that it was not applied.
        EXPECT_NEAR(AngleX(hero->transform()->Find("Hips")), 0.0f, 1e-4f) << c.what << ": nothing plays";
        Object::Destroy(hero);
        Run(1, 0);
    }
}

// 166 frames are 2.59 s, which pass the event at 0.5, 1.5 and 2.5 s. At speed 6 a frame of 0.25 s
// covers 1.5 loops, so four frames cover 6 loops and must give 6 calls, with none lost when a
// frame passes the event twice.
TEST_F(AnimTest, EventsCallOperationsOncePerLoopEvenWhenFramesJump) {
    auto clip = PoseClip("walk", "Hips", 0);
    clip->events = {{0.5f, "Footstep", Value()}};
    clip->Prepare();
    GameObject* hero = Character();
    auto* probe = hero->AddComponent<EventProbe>();
    auto* animator = hero->AddComponent<Animator>();
    animator->runtimeAnimatorController = Controller({}, {Layer("Base", {State("Walk", clip)})});
    Run(166, kStep);  // 2.6 s
    ASSERT_EQ(probe->steps.size(), 3u);
    for (size_t i = 0; i < probe->steps.size(); ++i) EXPECT_NEAR(probe->steps[i], 0.5 + i, kStep);

    probe->steps.clear();
    animator->speed = 6;
    Run(4, 0.25);  // 1.5 loops per frame
    EXPECT_EQ(probe->steps.size(), 6u);
}

// Setting an unknown parameter or playing an unknown state changes nothing: the parameter reads as
// false and Idle stays current. Three rounds, and the read after them, still leave one log line
// for each name.
TEST_F(AnimTest, MissingParametersAndStatesAreLoggedOnce) {
    GameObject* hero = Character();
    auto* animator = hero->AddComponent<Animator>();
    animator->runtimeAnimatorController = Controller({}, {Layer("Base", {State("Idle", nullptr)})});
    for (int i = 0; i < 3; ++i) {
        animator->SetBool("Jump", true);
        animator->Play("Dance");
    }
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](auto& l) { return l == "Animator on /Hero: no parameter \"Jump\""; }),
        1);
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](auto& l) { return l == "Animator on /Hero: no state \"Dance\""; }), 1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}
