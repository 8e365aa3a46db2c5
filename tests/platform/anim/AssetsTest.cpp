/*
 * Loads scenes into an engine and checks what comes of the controllers and clips they name. One
 * test plays the sample character frame by frame from idle to walking to a jump, with root motion
 * moving the walker's transform. The other writes faulty files to a temporary folder, points the
 * assets root there and compares the load errors. The assets root is static state, so it has to be
 * set back before other tests load scenes.
 */
#include <filesystem>
#include <fstream>

#include "platform/anim/AnimFixture.h"
#include "platform/core/SceneData.h"

namespace {
/// The sample character of assets/anim: two legs of three nodes below the hips.
const char* kScene = R"({"objects": [
  {"name": "Walker", "components": [
     {"type": "Animator", "runtimeAnimatorController": "SampleCharacter"},
     {"type": "EventProbe"}],
   "children": [{"name": "Hips", "transform": {"position": [0, 1, 0]}, "children": [
     {"name": "LeftUpLeg", "transform": {"position": [-0.2, 0, 0]}, "children": [
       {"name": "LeftLeg", "transform": {"position": [0, -0.5, 0]}, "children": [
         {"name": "LeftFoot", "transform": {"position": [0, -0.5, 0]}}]}]},
     {"name": "RightUpLeg", "transform": {"position": [0.2, 0, 0]}, "children": [
       {"name": "RightLeg", "transform": {"position": [0, -0.5, 0]}, "children": [
         {"name": "RightFoot", "transform": {"position": [0, -0.5, 0]}}]}]}]}]}
]})";
}

TEST_F(AnimTest, SampleCharacterWalksFromSceneData) {
    engine.LoadSceneNow(*SceneFiles::ParseScene(kScene, "walker.json"));
    GameObject* walker = engine.FindByPath("/Walker");
    auto* animator = walker->GetComponent<Animator>();
    auto* probe = walker->GetComponent<EventProbe>();
    ASSERT_TRUE(animator->runtimeAnimatorController);
    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    Run(30);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(walker->transform()->position().z, 0.0f, 1e-5f);
    // 180 frames of 1/60 s make three seconds. SetFloat with a damping time eases the value
    // towards 1, so it has to be called every frame, with the same step the engine gets.
    for (int i = 0; i < 180; ++i) {
        animator->SetFloat("AxisY", 1, 0.15f, 1.0f / 60);
        engine.Frame(1.0 / 60);
    }
    AnimatorStateInfo st = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(st.IsName("Move"));
    EXPECT_TRUE(st.IsTag("MoveTree"));
    EXPECT_TRUE(animator->bindError().empty()) << animator->bindError();
    // Walking at 1.2 m per loop for most of three seconds.
    EXPECT_GT(walker->transform()->position().z, 2.5f);
    // Three loops at full stride would cover 3 x 1.2 = 3.6 m, so the walker must stay below that
    // after easing in from Idle.
    EXPECT_LT(walker->transform()->position().z, 3.6f);
    EXPECT_GE(probe->steps.size(), 4u);
    animator->SetTrigger("Jump");
    Run(2);
    // Two frames after the trigger the blend into the jump is still under way, so the jump is the
    // next state and not yet the current one.
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsTag("Jump"));
}

TEST_F(AnimTest, SceneFailsOnAMissingOrMalformedAnimationFile) {
    // The process id in the name keeps test runs that go on side by side out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("skyguard-anim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "anim");
    // This clip is well formed, so that the controller below fails only on "Run", a parameter it
    // uses but does not declare.
    std::ofstream(dir / "anim" / "Pose.clip.json") << R"({"tracks": [{"path": "Hips", "euler": [[0, 0, 0, 0]]}]})";
    std::ofstream(dir / "anim" / "Broken.controller.json")
        << R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Pose"}],
              "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Run", "mode": "If"}]}]}]})";
    SceneFiles::SetAssetsRoot(dir.string());
    const char* prefix = "hero.json: /Hero: Animator.runtimeAnimatorController: ";
    struct Case {
        const char* controller;
        const char* message;
    };
    const Case cases[] = {
        {"Missing", "no asset named \"Missing\""},
        {"Broken",
         "Broken.controller.json: layers[0] \"Base\": transitions[0] (Idle -> Idle): conditions[0]: "
         "unknown parameter \"Run\""},
    };
    for (const Case& c : cases) {
        std::string scene = std::string(R"({"objects": [{"name": "Hero", "components": [)") +
                            R"({"type": "Animator", "runtimeAnimatorController": ")" + c.controller + R"("}]}]})";
        try {
            engine.LoadSceneNow(*SceneFiles::ParseScene(scene, "hero.json"));
            ADD_FAILURE() << c.controller << ": loaded";
        } catch (const SceneLoadError& e) {
            // Position 0 means the message starts with the prefix: scene file, object path,
            // component and field. The cause may stand anywhere after it.
            EXPECT_EQ(std::string(e.what()).find(prefix), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    SceneFiles::SetAssetsRoot("assets");
    std::filesystem::remove_all(dir);
}
