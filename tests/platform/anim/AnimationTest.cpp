/*
 * Checks the Animation component: cross-fades, wrap modes, restarting, automatic start and clip
 * events. Clips built in code turn or hold the Hips node, so the blended result can be read as one
 * angle about x. Tests start a clip, run a known number of frames and compare weights, times and
 * angles with values worked out by hand.
 */
#include "platform/anim/AnimFixture.h"

namespace {
// A power of two is exact in binary, so 16 frames add up to exactly 0.25 s.
constexpr double kStep = 1.0 / 64;

// Turns automatic playing off, so that nothing runs until a test asks for it.
Animation* Player(GameObject* go, std::vector<std::shared_ptr<AnimationClip>> clips) {
    auto* a = go->AddComponent<Animation>();
    a->playAutomatically = false;
    for (auto& c : clips) a->AddClip(c, c->name);
    return a;
}
}

// After 16 frames, 0.25 s of the 0.5 s fade, both weights are 0.5 and the angle is 0.5 * 0 + 0.5 *
// 60 = 30. After 16 more the old clip has stopped.
TEST_F(AnimTest, CrossFadeBlendsWeightsThenStopsTheOldClip) {
    GameObject* hero = Character();
    Animation* anim = Player(hero, {PoseClip("idle", "Hips", 0), PoseClip("walk", "Hips", 60)});
    Transform* hips = hero->transform()->Find("Hips");
    ASSERT_TRUE(anim->Play("idle"));
    Run(4, kStep);
    anim->CrossFade("walk", 0.5f);
    EXPECT_TRUE(anim->IsPlaying("walk"));
    Run(16, kStep);
    EXPECT_NEAR((*anim)["idle"]->weight, 0.5f, 1e-4f);
    EXPECT_NEAR((*anim)["walk"]->weight, 0.5f, 1e-4f);
    EXPECT_NEAR(AngleX(hips), 30.0f, 0.01f);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    Run(16, kStep);
    EXPECT_FALSE(anim->IsPlaying("idle"));
    EXPECT_TRUE(anim->IsPlaying("walk"));
    EXPECT_NEAR((*anim)["walk"]->weight, 1.0f, 1e-6f);
    EXPECT_NEAR(AngleX(hips), 60.0f, 0.01f);
    EXPECT_NEAR((*anim)["walk"]->time(), 0.5, 1e-9) << "the clip faded in from its start";
}

// Half way through the fade the clip has weight 0.5 and the rest pose, at 0 degrees, fills the
// remainder: 40 * 0.5 = 20.
TEST_F(AnimTest, CrossFadeFromNothingLeansOnTheRestPose) {
    GameObject* hero = Character();
    Animation* anim = Player(hero, {PoseClip("hit", "Hips", 40)});
    anim->CrossFade("hit", 1.0f);
    Run(32, kStep);
    EXPECT_NEAR(AngleX(hero->transform()->Find("Hips")), 20.0f, 0.01f);
}

TEST_F(AnimTest, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        WrapMode mode;
        bool playingAfter;
        float angleAfter;  // at 1.25 s of a one-second turn from 0 to 80 degrees
    };
    // The turn is 80 degrees per second. At 1.25 s Loop is 0.25 s into its second round, at 20,
    // and PingPong is on its way back at 0.75 s, at 60. Once and ClampForever both hold the last
    // key, but Once no longer counts as playing.
    const Case cases[] = {
        {WrapMode::Once, false, 80},
        {WrapMode::ClampForever, true, 80},
        {WrapMode::Loop, true, 20},
        {WrapMode::PingPong, true, 60},
    };
    for (const Case& c : cases) {
        GameObject* hero = Character();
        // The clip's own mode is Default, which leaves the choice to the component's wrapMode.
        Animation* anim = Player(hero, {TurnClip("death", "Hips", 80, 1, WrapMode::Default)});
        anim->wrapMode = c.mode;
        anim->Play("death");
        Run(80, kStep);
        EXPECT_EQ(anim->isPlaying(), c.playingAfter) << static_cast<int>(c.mode);
        EXPECT_NEAR(AngleX(hero->transform()->Find("Hips")), c.angleAfter, 0.01f) << static_cast<int>(c.mode);
        Object::Destroy(hero);
        Run(1, 0);
    }
}

TEST_F(AnimTest, PlayRestartsOnlyWhatStoppedAndNamesMustExist) {
    GameObject* hero = Character();
    Animation* anim = Player(hero, {TurnClip("run", "Hips", 80), PoseClip("idle", "Hips", 0)});
    anim->Play("run");
    Run(16, kStep);
    anim->Play("run");
    EXPECT_NEAR((*anim)["run"]->time(), 0.25, 1e-9) << "playing already: keeps its time";
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    anim->Play("run");
    EXPECT_EQ((*anim)["run"]->time(), 0.0);
    // An unknown name returns false and logs, and the clip that is playing goes on.
    EXPECT_FALSE(anim->Play("GotShot"));
    EXPECT_TRUE(Logged("Animation on /Hero: no clip named \"GotShot\""));
    EXPECT_TRUE(anim->IsPlaying("run"));
}

TEST_F(AnimTest, PlayAutomaticallyStartsTheDefaultClipWithItsEvents) {
    auto clip = TurnClip("wheel", "Hips", 80);
    clip->events = {{0.25f, "Note", Value(7.0)}};
    // TurnClip has already prepared the clip, so it is prepared again now that it has events.
    clip->Prepare();
    GameObject* car = Character("Car");
    auto* probe = car->AddComponent<EventProbe>();
    // While the object is inactive the clip can be set before the component first becomes active,
    // which is when it starts playing.
    car->SetActive(false);
    auto* anim = car->AddComponent<Animation>();
    anim->clip = clip;
    car->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("wheel"));
    // 96 frames are 1.5 s, which pass the event at 0.25 s and again at 1.25 s.
    Run(96, kStep);
    EXPECT_EQ(probe->notes, (std::vector<float>{7.0f, 7.0f}));
    anim->SetEnabled(false);
    // One more second would have passed the event at 2.25 s.
    Run(64, kStep);
    EXPECT_EQ(probe->notes.size(), 2u) << "a disabled player stands still";
}
