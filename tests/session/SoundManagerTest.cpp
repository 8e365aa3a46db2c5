/*
 * Drives a SoundManager against a null audio backend and checks what it plays, how loudly, and
 * when it stays silent. Make wires the sources while the manager is inactive and then activates
 * it. Volumes come from PlayerPrefs at load, so a test that needs a certain stored value writes it
 * before calling Make. The fixture empties the store before and after each test, and the backend's
 * one-shot record outlives a scene.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/store/PlayerPrefs.h"
#include "session/SoundManager.h"

namespace {
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        engine.AddModule(&audio);
    }
    void TearDown() override {
        // The audio member is declared after engine and so is destroyed before it. Unloading here
        // removes the sources while their module still exists.
        engine.UnloadScene();
        PlayerPrefs::DeleteAll();
    }

    /// A sound manager with a source for each of the sounds a test plays.
    SoundManager* Make() {
        GameObject* go = GameObject::Create("SoundManager");
        // Kept inactive until every source is assigned, so the manager does not start with unset
        // fields.
        go->SetActive(false);
        auto* sm = go->AddComponent<SoundManager>();
        auto source = [&](const char* name, bool loop) {
            GameObject* child = GameObject::Create(name);
            child->transform()->SetParent(go->transform());
            auto* s = child->AddComponent<AudioSource>();
            s->clip = AudioClip::Silence(name, 2.0);
            s->loop = loop;
            return s;
        };
        sm->mm = source("mm", true);
        sm->buttonClickSound = source("click", false);
        sm->miniGunSound = source("minigun", true);
        sm->rocketSound = source("rocket", false);
        sm->enemyFireSound = source("enemyFire", false);
        go->SetActive(true);
        return sm;
    }
    // The cast is unchecked and relies on the module being constructed with Output::Null.
    NullAudioBackend& backend() { return static_cast<NullAudioBackend&>(audio.backend()); }

    Engine engine;
    AudioModule audio{AudioModule::Output::Null};
};

TEST_F(SoundManagerTest, ReadsStoredVolumesWithTheirDefaultsAtEveryLoad) {
    SoundManager* sm = Make();
    EXPECT_EQ(SoundManager::instance.get(), sm);
    EXPECT_FLOAT_EQ(sm->musicValue, 0.4f);
    EXPECT_FLOAT_EQ(sm->soundValue, 0.8f);
    // The new values differ from the defaults 0.4 and 0.8, so finding them after the reload proves
    // they came from the store.
    sm->musicValueChanged(0.25f);
    sm->soundValueChanged(0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("musicValue", 0.4f), 0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("fxValue", 0.8f), 0.5f);
    engine.UnloadScene();
    // The static instance must not outlive its scene; the next Make then sets up a new manager.
    EXPECT_FALSE(SoundManager::instance);
    SoundManager* next = Make();
    EXPECT_FLOAT_EQ(next->musicValue, 0.25f);
    EXPECT_FLOAT_EQ(next->soundValue, 0.5f);
    EXPECT_FALSE(next->levelCompleted);
}

TEST_F(SoundManagerTest, MusicSliderChangesThePlayingMenuMusicAtOnceEffectsSliderTheNextClick) {
    SoundManager* sm = Make();
    sm->SetMainMenuMusic(true);
    sm->PlayButtonClickSound();
    EXPECT_FLOAT_EQ(sm->mm->volume, 0.4f);
    EXPECT_FLOAT_EQ(sm->buttonClickSound->volume, 0.8f);
    sm->musicValueChanged(0.9f);
    sm->soundValueChanged(0.1f);
    // Runs a frame after both sliders have moved, so the checks below show what reaches the
    // sources without another play call.
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(sm->mm->volume, 0.9f);
    EXPECT_FLOAT_EQ(sm->buttonClickSound->volume, 0.8f);  // the click already playing keeps its loudness
    sm->PlayButtonClickSound();
    EXPECT_FLOAT_EQ(sm->buttonClickSound->volume, 0.1f);
    sm->SetMainMenuMusic(false);
    EXPECT_FALSE(sm->mm->isPlaying());
}

TEST_F(SoundManagerTest, EnemyFireLayersQuietOneShotsAndIsSilencedWhenThePlayerDied) {
    // Expected volume is a third of the effects volume: 0.3 gives 0.1 and 0.8 gives about 0.267.
    // At 0 no shot is issued at all, rather than a silent one.
    struct Case {
        float fx;
        size_t shots;
        float volume;
    };
    for (Case c : {Case{0.0f, 0, 0.0f}, Case{0.3f, 2, 0.1f}, Case{0.8f, 2, 0.8f / 3}}) {
        engine.UnloadScene();
        // The backend is shared by all rounds, so shots from the previous one would otherwise be
        // counted again.
        backend().ClearOneShots();
        PlayerPrefs::SetFloat("fxValue", c.fx);
        SoundManager* sm = Make();
        sm->PlayEnemyFireSound();
        // The second call must add a shot instead of replacing the first, hence a count of 2.
        sm->PlayEnemyFireSound();
        ASSERT_EQ(backend().oneShots().size(), c.shots) << c.fx;
        for (auto& shot : backend().oneShots()) {
            EXPECT_NEAR(shot.volume, c.volume, 1e-6);
            EXPECT_FLOAT_EQ(shot.scale, 0.2f);
            // Pitch is checked as a range because no single value is promised, only 0.86 to 1.0.
            EXPECT_GE(shot.pitch, 0.86f);
            EXPECT_LE(shot.pitch, 1.0f);
        }
        sm->playerDied = true;
        sm->PlayEnemyFireSound();
        // The total is unchanged from before playerDied was set, so the third call added nothing.
        EXPECT_EQ(backend().oneShots().size(), c.shots);
    }
}

TEST_F(SoundManagerTest, MinigunKeepsOneLoopAndFallsSilentAfterTheLevelEnds) {
    SoundManager* sm = Make();
    sm->SetMiniGunFiredSound(true);
    EXPECT_TRUE(sm->miniGunSound->isPlaying());
    // The moved playback position acts as a marker: a restart would change it, while a loop left
    // alone keeps it.
    sm->miniGunSound->time = 1.0f;
    sm->SetMiniGunFiredSound(true);  // held trigger: the loop is not restarted
    EXPECT_FLOAT_EQ(sm->miniGunSound->time, 1.0f);
    sm->SetMiniGunFiredSound(false);
    EXPECT_FALSE(sm->miniGunSound->isPlaying());
    // The loop was stopped just before, so silence after the next call means that it refused to
    // start.
    sm->levelCompleted = true;
    sm->SetMiniGunFiredSound(true);
    EXPECT_FALSE(sm->miniGunSound->isPlaying());
}

TEST_F(SoundManagerTest, RocketLaunchSoundsOnceUntilTheFlagIsCleared) {
    SoundManager* sm = Make();
    sm->SetRocketFiredSound(true);
    EXPECT_TRUE(sm->rocketSound->isPlaying());
    // Stopping the source by hand shows that the next call is blocked by the flag and not by a
    // sound still playing.
    sm->rocketSound->Stop();
    sm->SetRocketFiredSound(true);
    EXPECT_FALSE(sm->rocketSound->isPlaying());
    // Clearing the flag re-arms the launch sound, so the same call is heard again.
    sm->playRocketSoundOnce = false;
    sm->SetRocketFiredSound(true);
    EXPECT_TRUE(sm->rocketSound->isPlaying());
    sm->SetRocketFiredSound(false);
    EXPECT_FALSE(sm->rocketSound->isPlaying());
}
}
