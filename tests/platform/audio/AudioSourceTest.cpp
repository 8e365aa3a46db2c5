/*
 * Checks audio sources against the null backend, which plays nothing aloud but lists its voices
 * and records one-shots. Tests set fields on a source, call its operations and run frames of 1/60
 * s; the source's clock and the backend's voices are then compared with the time that has passed.
 * Most tests share a fixture with one source and a one-second clip, so frame counts translate
 * directly into places in the clip. The last two set up their own engine, one without an audio
 * module and one that loads its sources from scene data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioRegistration.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "platform/core/Time.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;

/// Runs a step inside the next frame's Update, as game code would.
class Script : public Behaviour {
public:
    std::function<void()> step;
    void Update() override {
        // The step is taken out of the member before it is called, so it runs once and may itself
        // set the next one. An empty step does nothing.
        if (auto f = std::exchange(step, nullptr)) f();
    }
};

/// An engine with the audio module on the null backend and one source holding a 1 s clip.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        // Collects the log lines for the test that compares them. The lambda holds this, so
        // TearDown has to remove it before the fixture is gone.
        listener = Debug::AddListener([this](const std::string& line) { log.push_back(line); });
        engine.AddModule(&audio);
        null = AudioBackend::CurrentNull();
        ASSERT_NE(null, nullptr);
        // The one-shot test expects its own records from index 0 on, so nothing recorded earlier
        // may remain.
        null->ClearOneShots();
        object = GameObject::Create("Speaker");
        source = object->AddComponent<AudioSource>();
        source->clip = second;
    }
    void TearDown() override {
        Debug::RemoveListener(listener);
        Debug::SetEcho(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    // Declared before the engine, so it is destroyed after it: the engine holds a plain pointer to
    // the module and must not outlive it.
    AudioModule audio;
    Engine engine;
    NullAudioBackend* null = nullptr;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
    // At pitch 1 this clip lasts 60 frames and the shot below 15.
    std::shared_ptr<AudioClip> second = AudioClip::Silence("second", 1.0);
    std::shared_ptr<AudioClip> shot = AudioClip::Silence("shot", 0.25);
    std::vector<std::string> log;
    int listener = 0;
};
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsAfterItsLengthOverPitchInUnscaledTime) {
    struct Case {
        float pitch;
        float timeScale;
        int frames;  // frames of 1/60 s until it ends
    };
    // The count is 60 / pitch: at pitch 2 the second is over in 30 frames, at 0.5 in 120. The last
    // case nearly stops game time and still takes 60, so the sound does not follow the time scale.
    for (Case c : {Case{1.0f, 1.0f, 60}, Case{2.0f, 1.0f, 30}, Case{0.5f, 1.0f, 120}, Case{1.0f, 0.00001f, 60}}) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", time scale " + std::to_string(c.timeScale));
        Time::SetTimeScale(c.timeScale);
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        // Stops one frame short, so that the end is pinned to a single frame: still playing here,
        // finished and rewound after the next.
        Frames(c.frames - 1);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time, (c.frames - 1) * kFrame * c.pitch, 1e-4);
        Frames(1);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->time, 0.0f);
        EXPECT_TRUE(null->Voices().empty());
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, ALoopGoesOnAndWrapsItsTime) {
    source->loop = true;
    source->Play();
    Frames(150);
    EXPECT_TRUE(source->isPlaying());
    // 150 frames are 2.5 s: two whole passes and half of the third.
    EXPECT_NEAR(source->time, 0.5, 1e-3);
    source->loop = false;  // the current pass finishes, then it stops
    // Half a pass is left, which is 30 frames. The source plays through 29 of them and stops on
    // the last.
    Frames(29);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayOrUnPauseResumesStopRewinds) {
    source->Play();
    Frames(30);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Frames(120);
    // The 120 paused frames do not count; the clock stays at the 30 frames played before.
    EXPECT_NEAR(source->time, 0.5, 1e-4);
    source->Play();  // resumes, as UnPause would
    EXPECT_TRUE(source->isPlaying());
    Frames(29);
    EXPECT_TRUE(source->isPlaying());
    source->Pause();
    source->UnPause();
    Frames(1);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    Frames(15);
    source->Play();  // playing: starts over
    EXPECT_EQ(source->time, 0.0f);
    Frames(15);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time, 0.0f);
    // Stop leaves nothing paused, so UnPause has nothing to resume and must not start the clip.
    source->UnPause();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumePitchAndTimeChangesReachAPlayingSoundAtOnce) {
    source->volume = 0.4f;
    source->loop = true;
    source->Play();
    ASSERT_EQ(null->Voices().size(), 1u);
    EXPECT_FLOAT_EQ(null->Voices()[0].gain, 0.4f);

    source->volume = 0.7f;
    source->pitch = 1.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(null->Voices()[0].gain, 0.7f);
    EXPECT_FLOAT_EQ(null->Voices()[0].pitch, 1.5f);
    source->volume = 3.0f;  // clamped to full volume
    source->Pause();
    // No frame has run since the volume was set, so Pause itself has to pass the new value on.
    EXPECT_FLOAT_EQ(null->Voices()[0].gain, 1.0f);
    source->UnPause();

    // The clock of the sound follows a change from the frame it was made in.
    auto* script = object->AddComponent<Script>();
    script->step = [&] {
        source->loop = false;
        source->pitch = 1.0f;
        source->time = 0.25f;
    };
    Frames(16);
    // The time is set to 0.25 during the first of the 16 frames, which adds nothing more. The
    // other 15 add 15/60 = 0.25.
    EXPECT_NEAR(source->time, 0.5, 1e-4);
    script->step = [&] { source->pitch = 2.0f; };
    // Half the clip is left, 15 frames at pitch 2. The frame that makes the change does not yet
    // run at the new pitch, so the end comes with the 16th.
    Frames(15);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AClipTheWorkerIsStillMakingStartsOnceItIsInUnlessStoppedMeanwhile) {
    SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
    // Forgets clips made by earlier tests, so that the click has to be made anew.
    AudioClip::ClearCache();
    AudioClip::SetCacheFolder("");
    auto click = AudioClip::LoadLater("buttonClick");
    // A long music bed first in line keeps the click unmade while the sources ask for it.
    AudioClip::PreloadInBackground({"mm", "buttonClick"});
    source->clip = click;
    AudioSource* stopped = GameObject::Create("Stopped")->AddComponent<AudioSource>();
    stopped->clip = click;
    source->Play();
    stopped->Play();
    stopped->Stop();
    // A source waiting for its clip already counts as playing, while Stop withdraws the request.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(stopped->isPlaying());
    // The worker runs on its own time and may have finished by now, so silence is only expected
    // while the clip is not ready.
    if (!click->ready()) {
        EXPECT_TRUE(null->Voices().empty());
    }

    // Returns once the clip is made, so the test need not wait for the worker. The clip handed out
    // earlier is the one that gets filled, as the voice check below shows.
    AudioClip::Load("buttonClick");
    Frames(1);
    auto voices = null->Voices();
    // Two sources asked for the clip, but the one stopped meanwhile must not start.
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, click);
    EXPECT_EQ(source->playingClip(), click);
    AudioClip::ClearCache();
    SceneFiles::SetAssetsRoot("assets");
}

TEST_F(AudioSourceTest, OneShotsLayerOnTheClipAndAreRecorded) {
    source->loop = true;
    source->volume = 0.3f;
    source->pitch = 0.9f;
    source->Play();
    source->PlayOneShot(shot, 0.2f);
    source->PlayOneShot(shot, 0.2f);
    auto voices = null->Voices();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[0].clip, second);
    // A one-shot's gain is the source's volume times its own scale, here 0.3 x 0.2 = 0.06. Voice 0
    // is the loop, and the one-shots follow in the order they were started.
    EXPECT_FLOAT_EQ(voices[1].gain, 0.3f * 0.2f);
    EXPECT_FLOAT_EQ(voices[2].pitch, 0.9f);

    ASSERT_EQ(null->oneShots().size(), 2u);
    const AudioOneShot& record = null->oneShots()[0];
    EXPECT_EQ(record.source, "/Speaker");
    EXPECT_EQ(record.clip, shot);
    // The record keeps volume and scale apart, where the voice only has their product.
    EXPECT_FLOAT_EQ(record.volume, 0.3f);
    EXPECT_FLOAT_EQ(record.scale, 0.2f);
    EXPECT_FLOAT_EQ(record.pitch, 0.9f);

    source->volume = 0.5f;  // one-shots follow the source's volume too
    Frames(1);
    EXPECT_FLOAT_EQ(null->Voices()[1].gain, 0.5f * 0.2f);

    // 0.25 s at pitch 0.9: the one-shots end, the loop goes on.
    Frames(17);
    // 0.25 s at pitch 0.9 take 0.278 s, or 16.7 frames, and 18 have run since the shots began.
    EXPECT_EQ(null->Voices().size(), 1u);
    EXPECT_TRUE(source->isPlaying());

    // A one-shot alone keeps the source playing until it ends; Stop silences them all.
    source->Stop();
    source->PlayOneShot(shot, 1.0f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(null->Voices().empty());
}

TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsAndPlayOnAwakeStartsOnEnable) {
    source->loop = true;
    source->Play();
    source->PlayOneShot(shot, 1.0f);
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(null->Voices().empty());
    source->SetEnabled(true);
    // Enabling alone does not bring the sound back; that takes playOnAwake, as the end of this
    // test shows.
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(null->Voices().empty());

    // A disabled source refuses to play, and says so once.
    source->Play();
    source->PlayOneShot(shot, 1.0f);
    EXPECT_FALSE(source->isPlaying());
    // Two calls were refused but only one line is logged. Comparing the whole log also shows that
    // nothing else was written up to here.
    EXPECT_EQ(log, std::vector<std::string>{"The audio source on /Speaker cannot play while it is disabled"});

    source->playOnAwake = true;
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ADestroyedSourceLeavesNoVoiceBehind) {
    source->loop = true;
    source->Play();
    Object::Destroy(object);
    // Destruction is carried out by the frame, after which neither the object nor its source may
    // be used.
    Frames(1);
    EXPECT_TRUE(null->Voices().empty());
    EXPECT_TRUE(AudioSource::Enabled().empty());
}

TEST(AudioSourceWithoutModule, KeepsItsStateOnTheProcessWideNullBackend) {
    Engine engine;
    ASSERT_NE(AudioBackend::CurrentNull(), nullptr);
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = AudioClip::Silence("half", 0.5);
    source->Play();
    // The clip lasts 0.5 s, which is 30 frames. The source has to keep time even though no audio
    // module was added.
    for (int i = 0; i < 29; ++i) engine.Frame(kFrame);
    EXPECT_TRUE(source->isPlaying());
    engine.Frame(kFrame);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourceScene, SceneDataNamesClipsAndScenariosCallOperations) {
    Debug::SetEcho(false);
    // Makes the audio component types known by name, which the scene's "type" entries need. The
    // other tests add the component by its C++ type.
    RegisterAudioTypes();
    SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
    // Registered under its name, this clip can be found by the scene without a file or recipe.
    AudioClip::Register(AudioClip::Silence("testTone", 2.0));
    AudioModule audio;
    Engine engine;
    engine.AddModule(&audio);
    const char* scene = R"({"objects": [
        {"name": "Sound", "components": [
            {"type": "AudioSource", "clip": "testTone", "volume": 0.25, "loop": true, "playOnAwake": true},
            {"type": "AudioSource", "clip": "buttonClick", "volume": 0.8}
        ]}
    ]})";
    engine.LoadSceneNow(*SceneFiles::ParseScene(scene, "test.json"));
    auto sources = GameObject::Find("Sound")->GetComponents<AudioSource>();
    // Components come back in the order the scene lists them, so index 0 is the looping tone and
    // index 1 the click.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.25f);
    EXPECT_EQ(sources[0]->clip->name, "testTone");
    ASSERT_NE(sources[1]->clip, nullptr);
    EXPECT_FALSE(sources[1]->isPlaying());
    // A recipe is synthesised once: a second scene gets the very same clip.
    EXPECT_EQ(sources[1]->clip, AudioClip::Load("buttonClick"));

    // Scenarios name operations as text. The result is asserted first, so a name that is not found
    // stops the test here.
    ASSERT_TRUE(CallOperation(*sources[0], "Stop"));
    EXPECT_FALSE(sources[0]->isPlaying());
    ASSERT_TRUE(CallOperation(*sources[1], "Play"));
    EXPECT_TRUE(sources[1]->isPlaying());

    const char* missing =
        R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "noSuchSound"}]}]})";
    // An unknown clip name must stop the load rather than leave a source that stays silent.
    EXPECT_THROW(engine.LoadSceneNow(*SceneFiles::ParseScene(missing, "missing.json")), SceneLoadError);
    Debug::SetEcho(true);
}
