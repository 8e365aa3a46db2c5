/*
 * Plays the opening of a transport level and the fade that follows a drop, checking what is shown,
 * which clips play and when events are raised. Each test loads the scene with its own delayTime
 * while the handler's object is inactive, then activates it to start the opening. ShowCriminals is
 * called once the opening is over and starts the fade. The fixture keeps its own clock and records
 * the time of each objective, the image's alpha at each exit and the transform passed as the
 * pick-up position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/MissionsRegistration.h"
#include "missions/TriosLevelHandler.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneData.h"
#include "platform/core/Time.h"
#include "platform/path/PathFollower.h"
#include "platform/path/PathRegistration.h"
#include "platform/ui/UiRegistration.h"

namespace {
/// Two runners on a path, the civilian who is shot, both pick-up points and civilians, the
/// criminals and a black image; the handler's object starts inactive so that each test sets
/// the timings first.
std::string Scene(float delayTime) {
    // Only delayTime varies between tests. The fade values are fixed at steps of 0.1 every 0.1 s,
    // and the step counts expected below depend on them.
    return R"({"objects": [
  {"name": "Road", "components": [{"type": "WaypointPath", "points": [[0, 0, 0], [0, 0, 100]]}]},
  {"name": "Cam", "active": false},
  {"name": "Dummies", "active": false, "children": [
    {"name": "Runner1", "components": [{"type": "PathFollower", "path": "/Road", "speed": 5},
                                        {"type": "Animation", "clips": ["run"]}]},
    {"name": "Runner2", "components": [{"type": "PathFollower", "path": "/Road", "speed": 5},
                                        {"type": "Animation", "clips": ["run"]}]}]},
  {"name": "Bystanders", "children": [{"name": "Shot", "components": [{"type": "Animation", "clips": ["GotShot"]}]}]},
  {"name": "Pick1", "active": false}, {"name": "Civilian", "active": false},
  {"name": "Criminals"}, {"name": "Pick2", "active": false, "transform": {"position": [7, 0, 3]}},
  {"name": "Civilian2", "active": false},
  {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "Black", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#000000"}]}]},
  {"name": "Trios", "active": false, "components": [{"type": "TriosLevelHandler", "cutSceneCam": "/Cam",
    "dummyCriminals": "/Dummies", "dummyCivilians": "/Bystanders", "pickingPosition1": "/Pick1",
    "realCivilian": "/Civilian", "realCriminals": "/Criminals", "pickingPosition2": "/Pick2",
    "realCivilian2": "/Civilian2", "fadeAmount": 0.1, "fadeDelay": 0.1, "blackImage": "/Ui/Black:Image",
    "delayTime": )" +
           std::to_string(delayTime) + "}]}]}";
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPathTypes();
        RegisterAnimTypes();
        RegisterUiTypes();
        RegisterMissionsTypes();
    }
    void TearDown() override {
        // The events are static and the lambdas hold this fixture's address, so they are removed
        // while the key object still exists, before the scene is unloaded.
        TriosLevelHandler::ShowLevelObjective.RemoveAll(listener);
        TriosLevelHandler::OnExitPickingPosition.RemoveAll(listener);
        TriosLevelHandler::SetPickUpPosition.RemoveAll(listener);
        engine.UnloadScene();
        Time::SetTimeScale(1);
    }
    void Load(float delayTime) {
        engine.LoadSceneNow(*SceneFiles::ParseScene(Scene(delayTime), "transport.json"));
        // The canvas object serves as the key for the listeners. No test hides it, unlike most of
        // the other objects.
        listener = Obj("/Ui");
        TriosLevelHandler::ShowLevelObjective.Add(listener, [this] { objectives.push_back(clock); });
        TriosLevelHandler::OnExitPickingPosition.Add(listener, [this] { exits.push_back(Alpha()); });
        TriosLevelHandler::SetPickUpPosition.Add(listener, [this](Transform* t) { poses.push_back(t); });
    }
    // The clock moves after the frame, so a time recorded by a listener is that of the frame's
    // start. It counts unscaled time and keeps going while the scene is paused.
    void Step() {
        engine.Frame(0.02);
        clock += 0.02;
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) Step();
    }
    GameObject* Obj(const std::string& path) { return engine.FindByPath(path); }
    // Takes the parents into account, so a runner under the hidden Dummies does not count as
    // shown.
    bool Shown(const std::string& path) { return Obj(path)->activeInHierarchy(); }
    bool Playing(const std::string& path, const char* clip) {
        return Obj(path)->GetComponent<Animation>()->IsPlaying(clip);
    }
    float Alpha() { return Obj("/Ui/Black")->GetComponent<Image>()->color.a; }
    TriosLevelHandler* Handler() { return Obj("/Trios")->GetComponent<TriosLevelHandler>(); }

    /// Runs one fade to its end and returns the alphas it went through, each once.
    std::vector<float> RunFade() {
        std::vector<float> seen;
        // The cap of 400 frames is 8 s, far more than a fade needs, and keeps a stuck one from
        // hanging the test.
        for (int i = 0; i < 400 && Shown("/Ui/Black"); ++i) {
            // The alpha is read before the step, so the starting 0 is included. It holds still
            // between fade steps, so an exact comparison is enough to drop repeats.
            if (seen.empty() || Alpha() != seen.back()) seen.push_back(Alpha());
            Step();
        }
        return seen;
    }

    Engine engine;
    GameObject* listener = nullptr;
    double clock = 0;
    std::vector<double> objectives;
    std::vector<float> exits;
    std::vector<Transform*> poses;
};
}

TEST_F(TransportTest, OpeningShootsACivilianLetsTheRunnersGoThenHandsOverToTheRescue) {
    Load(4);
    Obj("/Trios")->SetActive(true);
    EXPECT_TRUE(Shown("/Cam"));
    EXPECT_TRUE(Shown("/Dummies"));
    EXPECT_FALSE(Shown("/Criminals"));
    // With delayTime 4 the first wait is 4 - 2.5 = 1.5 s. The checks at 1.4 and 1.6 s bracket the
    // shot, those at 2.4 and 2.6 s bracket the runners' start one second later, and the objective
    // comes at 4 s.
    Run(1.4);
    EXPECT_FALSE(Playing("/Bystanders/Shot", "GotShot"));
    Run(0.2);
    EXPECT_TRUE(Playing("/Bystanders/Shot", "GotShot"));
    Run(0.8);
    EXPECT_FALSE(Obj("/Dummies/Runner1")->GetComponent<PathFollower>()->isFollowing);
    Run(0.2);
    for (const char* runner : {"/Dummies/Runner1", "/Dummies/Runner2"}) {
        EXPECT_TRUE(Obj(runner)->GetComponent<PathFollower>()->isFollowing) << runner;
        EXPECT_TRUE(Playing(runner, "run")) << runner;
    }
    EXPECT_TRUE(objectives.empty());
    Run(2);
    ASSERT_EQ(objectives.size(), 1u);
    EXPECT_NEAR(objectives[0], 4, 0.03);
    for (const char* gone : {"/Cam", "/Dummies", "/Bystanders", "/Criminals"}) EXPECT_FALSE(Shown(gone)) << gone;
    for (const char* on : {"/Pick1", "/Civilian"}) EXPECT_TRUE(Shown(on)) << on;
    EXPECT_FALSE(Shown("/Pick2"));

    // Hiding and showing the level again does not replay the opening.
    Obj("/Trios")->SetActive(false);
    Obj("/Trios")->SetActive(true);
    // Longer than the whole 4 s opening, so a replay would have raised a second objective by now.
    Run(5);
    EXPECT_EQ(objectives.size(), 1u);
}

TEST_F(TransportTest, OpeningShorterThanItsShotsStillRunsTheShotsInFull) {
    // The first wait ends at the next frame; the shot and the run keep their 2.5 s.
    Load(1);
    Obj("/Trios")->SetActive(true);
    Run(3);
    ASSERT_EQ(objectives.size(), 1u);
    // One frame of 0.02 s for the first wait plus 2.5 s for the shots.
    EXPECT_NEAR(objectives[0], 2.52, 0.03);
}

TEST_F(TransportTest, FadeGoesToBlackInStepsTakesTheCivilianOffThenClearsAndHides) {
    Load(2.5);
    Obj("/Trios")->SetActive(true);
    // With delayTime 2.5 nothing is left for the first wait, so 3 s covers the entire opening
    // before the drop.
    Run(3);
    Handler()->ShowCriminals();
    // The second civilian and the criminals are there while the screen is still clear.
    EXPECT_TRUE(Shown("/Civilian2"));
    EXPECT_TRUE(Shown("/Criminals"));
    EXPECT_TRUE(Shown("/Ui/Black"));
    EXPECT_FLOAT_EQ(Alpha(), 0);

    std::vector<float> seen = RunFade();
    EXPECT_FALSE(Shown("/Ui/Black"));
    ASSERT_EQ(seen.size(), 19u) << "0, nine steps up to 0.9, nine steps down";
    // The absolute difference covers both directions: index 0 is clear, index 9 is the darkest and
    // index 18 is clear again.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NEAR(std::abs(seen[i] - seen[i - 1]), 0.1f, 1e-4) << "step " << i;
    // Adding 0.1f nine times in float gives about 0.9000001, a little above 0.9f, so the strict
    // comparison holds. The way down may likewise end slightly off 0, hence the loose limit below.
    EXPECT_GT(seen[9], 0.9f);
    EXPECT_LT(seen.back(), 0.01f);
    ASSERT_EQ(exits.size(), 1u);
    // The listener stored the alpha at the moment of the event, so this ties the exit to the
    // turning point of the fade.
    EXPECT_FLOAT_EQ(exits[0], seen[9]) << "the civilian is taken off at full black";
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses[0], Obj("/Pick2")->transform());

    // A second drop shows the same objects and fades again.
    Obj("/Criminals")->SetActive(false);
    Handler()->ShowCriminals();
    EXPECT_TRUE(Shown("/Criminals"));
    // The same 19 values show that the second fade starts from clear again instead of carrying on
    // from where the first ended.
    EXPECT_EQ(RunFade().size(), 19u);
    EXPECT_EQ(exits.size(), 2u);
}

TEST_F(TransportTest, PausingFreezesTheFade) {
    Load(2.5);
    Obj("/Trios")->SetActive(true);
    Run(3);
    Handler()->ShowCriminals();
    Run(1);
    float before = Alpha();
    // These two checks make sure that the pause falls on the way up, before the exit event is due.
    // Otherwise an unchanged alpha would prove nothing.
    ASSERT_GT(before, 0.f);
    ASSERT_LT(before, 0.9f);
    Time::SetTimeScale(0.00001f);
    // Five seconds at this scale are only 0.00005 s of scene time, far less than one fade step.
    Run(5);
    EXPECT_FLOAT_EQ(Alpha(), before);
    EXPECT_TRUE(exits.empty());
    Time::SetTimeScale(1);
    // At normal speed the fade resumes where it stopped and finishes, with the exit raised just
    // once.
    RunFade();
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_FALSE(Shown("/Ui/Black"));
}
