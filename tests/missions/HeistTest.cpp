/*
 * Plays the opening scene of a heist and checks when it hands over to the fight, who is on screen
 * afterwards and which sound belongs to a level. Load parses a small scene from text, with the
 * delay and the dual flag filled in, and leaves the handler inactive; the timetable test
 * subscribes to ShowLevelObjective first and then enables it. The sound test skips that scene and
 * calls SetSound directly on a handler that stays inactive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "missions/HiestHandler.h"
#include "missions/MissionsRegistration.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneData.h"
#include "platform/core/Time.h"
#include "session/GameConstants.h"
#include "session/SoundManager.h"

namespace {
class HeistTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene text names its components by type, so the types have to be registered before
        // Load parses it.
        RegisterAnimTypes();
        RegisterMissionsTypes();
        engine.AddModule(&audio);
    }
    void TearDown() override {
        engine.UnloadScene();
        Time::SetTimeScale(1);
        GameConstants::currentLevel = 0;
    }
    /// A heist with its cast; the handler's object starts inactive so that a test sets it up first.
    HiestHandler* Load(float delayTime, bool dual) {
        engine.LoadSceneNow(*SceneFiles::ParseScene(R"({"objects": [
          {"name": "Cam", "active": false}, {"name": "Dummies", "active": false}, {"name": "Real"},
          {"name": "DummyOfficers"}, {"name": "RealOfficers", "active": false}, {"name": "Pick", "active": false},
          {"name": "Officer", "components": [{"type": "Animation", "playAutomatically": false}]},
          {"name": "Heist", "active": false, "components": [{"type": "HiestHandler", "cutSceneCam": "/Cam",
            "dummyCriminals": "/Dummies", "realCriminals": "/Real", "delayTime": )" +
                                                        std::to_string(delayTime) + R"(, "isDualLevel": )" +
                                                        (dual ? "true" : "false") + R"(,
            "dummyOfficers": "/DummyOfficers", "realOfficers": "/RealOfficers", "pickingPosition": "/Pick",
            "OfficerToDie": "/Officer:Animation"}]}]})",
                                                    "heist.json"));
        // The clip is not part of the scene text, so it is made here. At 1 s it is long enough to
        // be seen in the window the timetable test looks at.
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "GotShot";
        clip->length = 1;
        officer()->AddClip(clip, "GotShot");
        return engine.FindByPath("/Heist")->GetComponent<HiestHandler>();
    }
    Animation* officer() { return engine.FindByPath("/Officer")->GetComponent<Animation>(); }
    bool Shown(const std::string& name) { return engine.FindByPath("/" + name)->activeSelf(); }

    Engine engine;
    AudioModule audio{AudioModule::Output::Null};
};
}

TEST_F(HeistTest, OpeningSceneRunsItsTimetableAndHandsOverToTheFight) {
    struct Case {
        int level;
        float delayTime;
        bool dual;
        bool shot;           // the officer plays "GotShot" 2.5 s before the end
        bool dummyOfficers;  // still shown afterwards
        bool realOfficers;
        double objectiveAt;
    };
    // Levels 8, 12 and 13 share delay and dual flag yet differ in the shot or in the officers
    // left, so the level number decides too. Only level 8 has the shot, at 6 - 2.5 = 3.5 s.
    const Case cases[] = {
        {8, 6.0f, true, true, false, true, 6.0},
        {3, 5.0f, false, false, true, false, 5.0},
        {12, 6.0f, true, false, true, true, 6.0},
        {13, 6.0f, true, false, false, true, 6.0},
        // Shorter than the shot: the first wait ends at the next frame, the scene lasts 2.5 s.
        {5, 1.0f, false, false, true, false, 2.52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameConstants::currentLevel = c.level;
        Load(c.delayTime, c.dual);
        // t is game time counted by hand; the listener captures it by reference, so raisedAt gets
        // the time of the frame that raised the event, and -1 means it never came.
        double raisedAt = -1, t = 0;
        bool shotBefore = false, shotAfter = false;
        GameObject* listener = engine.FindByPath("/Cam");
        HiestHandler::ShowLevelObjective.Add(listener, [&] { raisedAt = t; });
        engine.FindByPath("/Heist")->SetActive(true);
        EXPECT_TRUE(Shown("Cam"));
        EXPECT_TRUE(Shown("Dummies"));
        EXPECT_FALSE(Shown("Real"));
        // A pause stretches the scene: a tenth of a second of game time at a hundredth of the speed.
        Time::SetTimeScale(0.01f);
        // 500 frames of 0.02 s at scale 0.01 are 0.1 s of game time, which is what t is set to
        // afterwards.
        for (int i = 0; i < 500; ++i) engine.Frame(0.02);
        t = 0.1;
        Time::SetTimeScale(1);
        EXPECT_FALSE(officer()->IsPlaying("GotShot"));
        for (; t < c.objectiveAt + 1; t += 0.02) {
            engine.Frame(0.02);
            // The windows keep 0.1 s clear of the shot. With a delay of 6 the first ends at 3.4
            // and the second covers 3.6 to 4.0; with a delay of 1 both lie before zero, so neither
            // flag can be set.
            if (t < c.delayTime - 2.6) shotBefore |= officer()->IsPlaying("GotShot");
            if (t > c.delayTime - 2.4 && t < c.delayTime - 2.0) shotAfter |= officer()->IsPlaying("GotShot");
        }
        // The lambda refers to variables of this pass, so it has to go before they do.
        HiestHandler::ShowLevelObjective.RemoveAll(listener);
        EXPECT_NEAR(raisedAt, c.objectiveAt, 0.05);
        EXPECT_FALSE(shotBefore);
        EXPECT_EQ(shotAfter, c.shot);
        EXPECT_FALSE(Shown("Cam")) << "the robot's camera takes over";
        EXPECT_FALSE(Shown("Dummies"));
        EXPECT_TRUE(Shown("Real"));
        EXPECT_EQ(Shown("DummyOfficers"), c.dummyOfficers);
        EXPECT_EQ(Shown("RealOfficers"), c.realOfficers);
        EXPECT_FALSE(Shown("Pick")) << "the pick-up waits for the last kill";
        engine.UnloadScene();
    }
}

TEST_F(HeistTest, OpeningSoundFollowsTheLevel) {
    GameObject* go = GameObject::Create("SoundManager");
    go->SetActive(false);
    auto* sm = go->AddComponent<SoundManager>();
    // Position i holds cutScene number 6 + i, which lets the checks compare 6 + i with the
    // expected sound.
    Ref<AudioSource>* sources[] = {&sm->cutScene6, &sm->cutScene7, &sm->cutScene8, &sm->cutScene9};
    for (int i = 0; i < 4; ++i) {
        GameObject* child = GameObject::Create("cutScene" + std::to_string(6 + i));
        child->transform()->SetParent(go->transform());
        auto* s = child->AddComponent<AudioSource>();
        s->clip = AudioClip::Silence(child->name, 30);
        // Looping keeps a started source playing, so isPlaying is false only if it was not started
        // or was stopped.
        s->loop = true;
        *sources[i] = s;
    }
    go->SetActive(true);
    // Left inactive: only the calls below start sounds.
    GameObject* owner = GameObject::Create("Heist");
    owner->SetActive(false);
    auto* heist = owner->AddComponent<HiestHandler>();
    const struct {
        int level;
        int sound;
    } cases[] = {{4, 6}, {11, 6}, {7, 7}, {8, 7}, {6, 8}, {3, 9}, {5, 9}, {9, 9}, {12, 9}, {14, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameConstants::currentLevel = c.level;
        heist->SetSound(true);
        for (int i = 0; i < 4; ++i) EXPECT_EQ((*sources[i])->isPlaying(), 6 + i == c.sound) << "cutScene" << 6 + i;
        // Stopping must silence all four sources, so the next level begins with none playing.
        heist->SetSound(false);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE((*sources[i])->isPlaying());
    }
}
