#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
constexpr int kRate = 48000;

std::shared_ptr<AudioClip> Tone(const char* name, double hz, double seconds, float amplitude = 0.5f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    // Whole cycles, so that the loop point is seamless.
    size_t n = static_cast<size_t>(std::round(std::round(seconds * hz) * kRate / hz));
    std::vector<float> samples(n);
    for (size_t i = 0; i < n; ++i) samples[i] = amplitude * static_cast<float>(std::sin(6.283185307 * hz * i / kRate));
    clip->SetSamples(samples);
    return clip;
}

/// The audio module on a loopback device: a test renders samples and measures them.
class OpenALBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto backend = OpenALAudioBackend::OpenLoopback(kRate, error);
        if (!backend) GTEST_SKIP() << "no OpenAL loopback device: " << error;
        // The module takes ownership of the backend on the next line, so this plain pointer has to
        // be fetched before the move and lives as long as the module.
        al = backend.get();
        audio = std::make_unique<AudioModule>(std::move(backend));
        engine.AddModule(audio.get());
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // The module is declared after the engine and so is destroyed before it; it has to be
        // taken out while it still exists. After a skipped SetUp there is none.
        if (audio) engine.RemoveModule(audio.get());
    }
    /// Renders `seconds` and returns the left channel.
    std::vector<float> Render(double seconds) {
        // The frame comes first, so that changes made to the source reach OpenAL before the
        // samples are mixed.
        engine.Frame(seconds);
        // Left and right samples alternate, so the buffer holds two values per frame of sound,
        // while the device is asked for frames.
        std::vector<float> stereo(static_cast<size_t>(seconds * kRate) * 2);
        al->Render(stereo.data(), static_cast<int>(stereo.size() / 2));
        std::vector<float> left(stereo.size() / 2);
        for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
        return left;
    }
    /// Amplitude of one frequency in the samples (projection on a sine and a cosine).
    static double Amplitude(const std::vector<float>& x, double hz) {
        // Using both a sine and a cosine makes the result independent of phase. Over 0.1 s the
        // tones at 440, 880 and 1000 Hz fit 44, 88 and 100 whole cycles, so one hardly shows up in
        // the measure of another.
        double s = 0, c = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            double a = 6.283185307 * hz * i / kRate;
            s += x[i] * std::sin(a);
            c += x[i] * std::cos(a);
        }
        return 2.0 * std::sqrt(s * s + c * c) / x.size();
    }

    Engine engine;
    std::unique_ptr<AudioModule> audio;
    OpenALAudioBackend* al = nullptr;
    AudioSource* source = nullptr;
};
}

TEST_F(OpenALBackendTest, VolumeScalesTheRenderedAmplitudeAtOnce) {
    source->clip = Tone("a440", 440, 1.0);
    source->loop = true;
    source->Play();
    Render(0.05);  // let the mixer's gain ramp settle
    double full = Amplitude(Render(0.1), 440);
    ASSERT_GT(full, 0.05);
    source->volume = 0.5f;
    Render(0.05);
    double half = Amplitude(Render(0.1), 440);
    EXPECT_NEAR(half / full, 0.5, 0.03);
    source->volume = 0.0f;
    Render(0.05);
    EXPECT_LT(Amplitude(Render(0.1), 440), full * 0.01);
}

TEST_F(OpenALBackendTest, AOneShotLayersOnAPlayingLoopAtItsScale) {
    source->clip = Tone("a440", 440, 1.0);
    source->loop = true;
    source->volume = 0.8f;
    source->Play();
    Render(0.05);
    source->PlayOneShot(Tone("b1000", 1000, 0.5), 0.2f);
    auto mixed = Render(0.2);
    double loopAmp = Amplitude(mixed, 440), shotAmp = Amplitude(mixed, 1000);
    // The source's volume of 0.8 scales both sounds and drops out of the ratio, which leaves the
    // one-shot's scale.
    EXPECT_NEAR(shotAmp / loopAmp, 0.2, 0.02);
    EXPECT_TRUE(source->isPlaying());
    Render(0.4);  // the one-shot has ended, the loop goes on
    EXPECT_LT(Amplitude(Render(0.1), 1000), loopAmp * 0.01);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(OpenALBackendTest, PitchPauseAndTheEndOfAClipFollowTheDevice) {
    source->clip = Tone("a440", 440, 0.5);
    source->pitch = 2.0f;
    source->Play();
    auto played = Render(0.1);
    // Pitch 2 plays the tone twice as fast, which moves it from 440 to 880 Hz.
    EXPECT_GT(Amplitude(played, 880), 5 * Amplitude(played, 440));

    source->Pause();
    // Thrown away, so that the fade after pausing does not count as sound.
    Render(0.02);
    auto paused = Render(0.1);
    EXPECT_LT(Amplitude(paused, 880), 1e-3);
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Render(0.1);
    EXPECT_TRUE(source->isPlaying());
    Render(0.1);  // 0.5 s at pitch 2 is over after 0.25 s of playing
    // The clip ends while samples are rendered, after the engine's frame, so the answer has to
    // come from the device.
    EXPECT_FALSE(source->isPlaying());
    Render(0.01);  // the next frame forgets the voice and rewinds
    EXPECT_EQ(source->time, 0.0f);
    EXPECT_EQ(al->SourceCount(), 1u);
}

namespace {
/// A clip whose every sample differs from its neighbours (a rising sweep over noise), so that a
/// sample dropped, doubled or shifted at a seam shows in the rendered sound.
std::shared_ptr<AudioClip> Sweep(const char* name, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    uint32_t noise = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        double t = static_cast<double>(i) / kRate;
        samples[i] = static_cast<float>(0.4 * std::sin(6.283185307 * (200 + 400 * t) * t) +
                                        0.1 * ((noise >> 8) / 16777216.0 - 0.5));
    }
    clip->SetSamples(samples);
    return clip;
}

/// The same samples, left in a WAV file the clip streams from.
std::shared_ptr<AudioClip> Streamed(const AudioClip& in, const std::filesystem::path& file) {
    EXPECT_TRUE(in.WriteWav(file.string()));
    auto clip = std::make_shared<AudioClip>();
    clip->name = in.name;
    clip->sampleRate = in.sampleRate;
    clip->pcm = in.pcm;
    clip->StreamFrom(file.string(), 44);
    return clip;
}

struct Played {
    std::vector<float> left;
    std::vector<double> positions;  // after each frame
    bool aliveAtEnd = false;
};

/// Plays `clip` on a loopback device of its own, frame by frame as the game does (the backend's
/// update, then a frame's worth of samples), seeking once when `seekAtFrame` comes.
Played Play(const std::shared_ptr<AudioClip>& clip, bool loop, double offset, float pitch, double seconds,
            int seekAtFrame = -1, double seekTo = 0) {
    Played out;
    std::string error;
    auto al = OpenALAudioBackend::OpenLoopback(kRate, error);
    if (!al) return out;
    auto voice = al->Start(clip, 1.0f, pitch, loop, offset);
    EXPECT_NE(voice, 0u);
    const int perFrame = kRate / 60;
    std::vector<float> stereo(static_cast<size_t>(perFrame) * 2);
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        if (f == seekAtFrame) al->Seek(voice, seekTo);
        al->Update();
        al->Render(stereo.data(), perFrame);
        for (int i = 0; i < perFrame; ++i) out.left.push_back(stereo[2 * i]);
        out.positions.push_back(al->Alive(voice) ? al->Position(voice) : -1.0);
    }
    out.aliveAtEnd = al->Alive(voice);
    return out;
}
}

TEST(OpenALStreaming, AStreamedClipSoundsSampleForSampleAsTheClipInMemory) {
    {
        std::string error;
        if (!OpenALAudioBackend::OpenLoopback(kRate, error)) GTEST_SKIP() << "no OpenAL loopback device: " << error;
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "skyguard-stream-test";
    fs::create_directories(dir);
    struct Case {
        const char* what;
        double clipSeconds;
        bool loop;
        double offset;
        float pitch;
        double seconds;
        int seekAtFrame;
        double seekTo;
    };
    // The device takes 16384 samples a buffer, four queued: a 2 s clip spans refills and a loop
    // seam that falls inside a buffer; a 0.05 s loop wraps many times within one buffer.
    const Case cases[] = {
        {"a long loop over several seams", 2.0, true, 0, 1.0f, 5.0, -1, 0},
        {"a short loop wrapping inside one buffer", 0.05, true, 0, 1.0f, 1.0, -1, 0},
        {"the end of a clip that does not loop", 2.0, false, 0, 1.0f, 3.0, -1, 0},
        {"a start part-way in", 2.0, true, 1.3, 1.0f, 3.0, -1, 0},
        {"a seek back while playing", 2.0, true, 0, 1.0f, 3.0, 70, 0.25},
        {"a seek past the end of a loop's first pass", 2.0, true, 0, 1.0f, 3.0, 30, 1.9},
        {"a raised pitch across the seams", 1.0, true, 0, 1.5f, 3.0, -1, 0},
    };
    for (const Case& c : cases) {
        auto memory = Sweep("sweep", c.clipSeconds);
        auto streamed = Streamed(*memory, dir / "sweep.wav");
        EXPECT_TRUE(streamed->pcm.empty()) << c.what;
        EXPECT_EQ(streamed->frames(), memory->frames()) << c.what;
        Played a = Play(memory, c.loop, c.offset, c.pitch, c.seconds, c.seekAtFrame, c.seekTo);
        Played b = Play(streamed, c.loop, c.offset, c.pitch, c.seconds, c.seekAtFrame, c.seekTo);
        ASSERT_EQ(a.left.size(), b.left.size()) << c.what;
        // A sample lost, doubled or shifted differs by a tenth of full scale. A start or seek in
        // memory goes to a float number of seconds, a hair off the sample the stream starts on
        // exactly, which the resampler hears as a few steps of 16 bits.
        const float allowed = c.offset > 0 || c.seekAtFrame >= 0 ? 1e-3f : 1e-5f;
        size_t firstDiff = a.left.size();
        for (size_t i = 0; i < a.left.size() && firstDiff == a.left.size(); ++i)
            if (std::fabs(a.left[i] - b.left[i]) > allowed) firstDiff = i;
        EXPECT_EQ(firstDiff, a.left.size()) << c.what << ": first differs at sample " << firstDiff;
        // Positions alike, the end of a loop being its start.
        for (size_t f = 0; f < a.positions.size(); ++f) {
            double d = std::fabs(a.positions[f] - b.positions[f]);
            ASSERT_LT(std::min(d, std::fabs(d - c.clipSeconds)), 2.0 / kRate) << c.what << " at frame " << f;
        }
        EXPECT_EQ(a.aliveAtEnd, b.aliveAtEnd) << c.what;
        EXPECT_EQ(b.aliveAtEnd, c.loop) << c.what;
        // Not silence by accident: the sweep is loud.
        float peak = 0;
        for (float x : b.left) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.2f) << c.what;
    }
    fs::remove_all(dir);
}

TEST(OpenALStreaming, AStreamWhoseFileIsGoneOrCutShortIsRefusedWithTheFileNamed) {
    std::string error;
    auto al = OpenALAudioBackend::OpenLoopback(kRate, error);
    if (!al) GTEST_SKIP() << "no OpenAL loopback device: " << error;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "skyguard-stream-broken-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> log;
    int listener = Debug::AddListener([&](const std::string& line) { log.push_back(line); });
    Debug::SetEcho(false);
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&);
    };
    const Case cases[] = {
        {"removed", [](const fs::path& f) { fs::remove(f); }},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         }},
    };
    for (const Case& c : cases) {
        fs::path file = dir / "music.wav";
        fs::remove_all(file);
        auto clip = Streamed(*Sweep("music", 1.0), file);
        c.spoil(file);
        log.clear();
        EXPECT_EQ(al->Start(clip, 1.0f, 1.0f, true, 0), 0u) << c.what;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_NE(log[0].find(file.string()), std::string::npos) << c.what << ": " << log[0];
        EXPECT_NE(log[0].find("\"music\""), std::string::npos) << c.what << ": " << log[0];
        // Read as floats, such a clip is silence of its length, not a crash.
        EXPECT_EQ(clip->Samples().size(), clip->frames()) << c.what;
    }
    Debug::RemoveListener(listener);
    Debug::SetEcho(true);
    fs::remove_all(dir);
}
