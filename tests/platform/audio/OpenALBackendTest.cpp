#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/core/Engine.h"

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
        al = backend.get();
        audio = std::make_unique<AudioModule>(std::move(backend));
        engine.AddModule(audio.get());
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        if (audio) engine.RemoveModule(audio.get());
    }
    /// Renders `seconds` and returns the left channel.
    std::vector<float> Render(double seconds) {
        engine.Frame(seconds);
        std::vector<float> stereo(static_cast<size_t>(seconds * kRate) * 2);
        al->Render(stereo.data(), static_cast<int>(stereo.size() / 2));
        std::vector<float> left(stereo.size() / 2);
        for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
        return left;
    }
    /// Amplitude of one frequency in the samples (projection on a sine and a cosine).
    static double Amplitude(const std::vector<float>& x, double hz) {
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
    EXPECT_GT(Amplitude(played, 880), 5 * Amplitude(played, 440));

    source->Pause();
    Render(0.02);
    auto paused = Render(0.1);
    EXPECT_LT(Amplitude(paused, 880), 1e-3);
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Render(0.1);
    EXPECT_TRUE(source->isPlaying());
    Render(0.1);  // 0.5 s at pitch 2 is over after 0.25 s of playing
    EXPECT_FALSE(source->isPlaying());
    Render(0.01);  // the next frame forgets the voice and rewinds
    EXPECT_EQ(source->time, 0.0f);
    EXPECT_EQ(al->SourceCount(), 1u);
}
