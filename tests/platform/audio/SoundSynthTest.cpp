/*
 * Renders sound recipes written as JSON text and measures the samples that come out, then checks
 * how clips are read from WAV, stored, cached and streamed. The synthesis tests turn a recipe into
 * a clip and judge it by zero crossings for pitch, RMS for level and peak for headroom, so they do
 * not depend on exact waveforms. The clip tests work in temporary folders and compare samples or
 * file bytes exactly. The assets root, the clip cache and its folder, and the log echo are shared
 * by the whole process, so a test that changes them must clear the cache before loading and clean
 * up at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"

namespace {
// For recipes that are expected to work. A failure is recorded with the synthesiser's error text,
// but the null clip is still returned, so callers that dereference the result must pass a valid
// recipe.
std::shared_ptr<AudioClip> Synth(const std::string& recipe) {
    std::string error;
    auto clip = SoundSynth::Synthesize(recipe, "test", error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
}

/// Sign changes per second between two times: twice the frequency of a plain tone.
double Crossings(const AudioClip& c, double from, double to) {
    // Times become sample indices at the clip's own rate. Over 0.1 to 0.9 s a 440 Hz tone changes
    // sign about 704 times, and 704 / 0.8 gives 880.
    size_t a = static_cast<size_t>(from * c.sampleRate), b = static_cast<size_t>(to * c.sampleRate);
    const std::vector<float> s = c.Samples();
    int n = 0;
    // Starting at a + 1 keeps the previous sample inside the window. The end is clamped to the
    // clip but the divisor below is not, so a window reaching past the end reads low.
    for (size_t i = a + 1; i < b && i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n / (to - from);
}

// Unlike the crossing count, this divides by the number of samples really summed, so a window cut
// off by the clip's end still gives a true level. An empty window gives 0 instead of a division by
// zero.
double Rms(const AudioClip& c, double from, double to) {
    const std::vector<float> s = c.Samples();
    size_t a = static_cast<size_t>(from * c.sampleRate), b = std::min(s.size(), size_t(to * c.sampleRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / (b - a)) : 0;
}

// Level in decibels relative to full scale 1.0, taken from the loudest 50 ms window. For a shorter
// clip the energy is spread over 50 ms: 0.02 s of sound is scaled by sqrt(0.02 / 0.05), about
// 0.63. Pure silence gives minus infinity.
double LoudestDb(const AudioClip& c) {
    // A clip shorter than the window counts as padded with silence.
    double best = c.length() < 0.05 ? Rms(c, 0, c.length()) * std::sqrt(c.length() / 0.05) : 0;
    // The window slides in 10 ms steps and must fit wholly inside the clip, so for a clip under 50
    // ms this loop does not run and the padded value stands.
    for (double t = 0; t + 0.05 <= c.length(); t += 0.01) best = std::max(best, Rms(c, t, t + 0.05));
    return 20 * std::log10(best);
}

// Largest absolute sample on the linear scale, not in decibels; an empty clip gives 0.
float Peak(const AudioClip& c) {
    float p = 0;
    for (float x : c.Samples()) p = std::max(p, std::fabs(x));
    return p;
}
}

// A refusal means a null clip plus a message giving the path of the key, with array positions, so
// that the writer of a recipe can find the faulty entry.
TEST(SoundSynth, AFaultyRecipeIsRefusedWithTheKeyAtFault) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    // The faults range from a misspelt field, a wrong type and an unknown name to text that is not
    // JSON at all. Two rows are well-formed but cannot be rendered: a loop without a length, and a
    // recipe with nothing to play.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sine", "freqq": 440}]})", "bad.json: layers[0].freqq: unknown field"},
        {R"({"layers": [{"wave": "cello"}]})", "layers[0].wave: \"cello\" is not one of sine, square"},
        {R"({"layers": [{"wave": "sine", "freq": "high"}]})", "layers[0].freq: expected a number, found a string"},
        {R"({"layers": [{"filter": {"type": "notch"}}]})", "layers[0].filter.type: \"notch\" is not one of"},
        {R"({"loop": true, "layers": [{"freq": 100}]})", "a looping recipe needs \"length\" or \"bars\""},
        {R"({"instruments": {"p": {"layers": []}}, "tracks": [{"instrument": "p", "notes": "H4"}]})",
         "tracks[0].notes: bad note \"H4\""},
        {R"({"tracks": [{"instrument": "violin", "notes": "A4"}]})",
         "tracks[0].instrument: unknown instrument \"violin\""},
        {R"({"length": 2, "layers": []})", "no layers and no notes"},
        {R"({"layers": [ )", "bad.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(SoundSynth::Synthesize(c.recipe, "bad", error), nullptr) << c.recipe;
        // Only a part of the message has to match, so a row may stop before a long list of allowed
        // names. The "bad.json" in some rows comes from the name "bad" passed to the synthesiser.
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(SoundSynth, RatesAndGatesOutOfRangeAreRefusedBeforeAnythingIsRendered) {
    // Each of these once read outside the sine table or sized a buffer from a negative length.
    struct Case {
        const char* recipe;
        const char* message;
    };
    // Values such as 1e300 are valid JSON and finite doubles, so parsing lets them through and
    // only the range check of the key can stop them. Rows whose expected text stops early pin the
    // key and the start of the range, leaving the upper limit free to change.
    const Case cases[] = {
        {R"({"layers": [{"freq": 440, "vibrato": {"rate": -5}}]})",
         "layers[0].vibrato.rate: must be from 0 to 1000, not -5"},
        {R"({"layers": [{"freq": 440, "vibrato": {"rate": 1e9}}]})", "layers[0].vibrato.rate: must be from 0"},
        {R"({"layers": [{"freq": 440, "tremolo": {"rate": -3}}]})", "layers[0].tremolo.rate: must be from 0"},
        {R"({"layers": [{"freq": 440, "tremolo": {"rate": 1e12}}]})", "layers[0].tremolo.rate: must be"},
        {R"({"layers": [{"freq": 440, "duration": -1}]})", "layers[0].duration: must be from 0 to 60"},
        {R"({"instruments": {"p": {"gate": -1, "layers": [{"freq": 440}]}}, "tracks": [{"instrument": "p", "notes": "A4"}]})",
         "instruments.p.gate: must be from 0 to 16, not -1"},
        {R"({"instruments": {"p": {"layers": [{"freq": 440}]}}, "tracks": [{"instrument": "p", "notes": "A4", "gate": -2}]})",
         "tracks[0].gate: must be from 0 to 16, not -2"},
        {R"({"layers": [{"freq": 440, "repeat": {"count": 1e12}}]})", "layers[0].repeat.count: must be from 1"},
        // A deep vibrato once drove the frequency below zero and the phase out of the sine table;
        // a huge attack overflowed the conversion to a sample count.
        {R"({"layers": [{"freq": 440, "duration": 0.1, "vibrato": {"depth": 18}}]})",
         "layers[0].vibrato.depth: must be from 0 to 12, not 18"},
        {R"({"layers": [{"freq": 440, "attack": 1e300}]})", "layers[0].attack: must be from 0 to 60"},
        {R"({"layers": [{"freq": -3, "duration": 0.1}]})", "layers[0].freq: must be from 0 to 24000"},
        {R"({"layers": [{"freq": 440, "duration": 0.1, "detune": 1e300}]})", "layers[0].detune: must be from"},
        {R"({"layers": [{"freq": 440, "duration": 0.1, "gain": 1e300}]})", "layers[0].gain: must be from 0"},
        {R"({"layers": [{"freq": 440, "hold": 1e300}]})", "layers[0].hold: must be from 0 to 60"},
        {R"({"layers": [{"freq": 440, "start": 1e300}]})", "layers[0].start: must be from 0 to 60"},
        {R"({"layers": [{"freq": 440, "duration": 0.1, "filter": {"q": 0}}]})", "layers[0].filter.q: must be from"},
        {R"({"layers": [{"freq": 440, "repeat": {"count": 3, "interval": 1e300}}]})",
         "layers[0].repeat.interval: must be from 0 to 60"},
        {R"({"tempo": 0, "instruments": {"p": {"layers": [{"freq": 440}]}}, "tracks": [{"instrument": "p", "notes": "A4"}]})",
         "tempo: must be from"},
        {R"({"length": 1e300, "layers": [{"freq": 440}]})", "length: must be from 0 to 60"},
        {R"({"layers": [{"freq": 440, "duration": 0.1}], "effects": {"echo": {"time": 1e300, "mix": 0.5}}})",
         "effects.echo.time: must be from 0 to"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The null result matters as much as the message: an out-of-range value must be refused,
        // not clamped and rendered.
        EXPECT_EQ(SoundSynth::Synthesize(c.recipe, "bad", error), nullptr) << c.recipe;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(SoundSynth, TonesSweepsAndEnvelopesComeOutAsWritten) {
    auto tone = Synth(R"({"layers": [{"wave": "sine", "freq": 440, "duration": 1, "attack": 0.01}]})");
    EXPECT_NEAR(tone->length(), 1.01, 0.01);
    // A sine crosses zero twice a cycle, so 440 Hz reads as 880. The window keeps clear of both
    // ends, where the envelope rises and falls, and a tolerance of 4 a second is about three
    // crossings over 0.8 s.
    EXPECT_NEAR(Crossings(*tone, 0.1, 0.9), 880, 4);

    // These shapes also change sign twice a cycle, so 220 Hz must read as 440 whichever wave is
    // chosen.
    for (const char* wave : {"saw", "square", "triangle"}) {
        auto w = Synth(std::string(R"({"layers": [{"wave": ")") + wave + R"(", "freq": 220, "duration": 0.5}]})");
        EXPECT_NEAR(Crossings(*w, 0.1, 0.4), 440, 8) << wave;
    }

    auto sweep = Synth(R"({"layers": [{"wave": "sine", "freq": 2000, "freqEnd": 200, "duration": 1}]})");
    // The factor 3 does not fix the curve of the sweep. A linear glide averages 1820 Hz in the
    // first fifth and 380 Hz in the last, a ratio near 4.8; a geometric one gives about 6.3.
    EXPECT_GT(Crossings(*sweep, 0.0, 0.2), 3 * Crossings(*sweep, 0.8, 1.0));

    auto pluck = Synth(R"({"layers": [{"wave": "sine", "freq": 300, "decay": 0.3, "sustain": 0}]})");
    // With no sustain the tone fades over its 0.3 s decay, so the first 50 ms must be far louder
    // than the last 50 ms.
    EXPECT_GT(Rms(*pluck, 0.0, 0.05), 10 * Rms(*pluck, 0.25, 0.3));

    // Held at the sustain level, then released.
    auto held = Synth(
        R"({"layers": [{"wave": "sine", "freq": 300, "decay": 0.1, "sustain": 0.5, "duration": 0.6, "release": 0.2}]})");
    // The peak is reached before the decay, and a sine of that peak has an RMS of peak / sqrt(2).
    // Dividing by it leaves the envelope level alone, which must be the sustain of 0.5 between the
    // end of the decay and the start of the release.
    EXPECT_NEAR(Rms(*held, 0.3, 0.5) / (Peak(*held) / std::sqrt(2.0)), 0.5, 0.05);
    // The release follows the 0.6 s duration and takes 0.2 s, so this window is its last 40 ms,
    // where the sound must be nearly gone.
    EXPECT_LT(Rms(*held, 0.76, 0.8), 0.05 * Rms(*held, 0.3, 0.5));

    auto filtered =
        Synth(R"({"layers": [{"wave": "noise", "duration": 1, "filter": {"type": "lowpass", "cutoff": 300}}]})");
    // Noise has no pitch, but its crossing rate still tells where its energy lies. Unfiltered
    // white noise changes sign on about half of its samples, some 22000 times a second at 44100,
    // so staying under 1500 shows that the highs were removed.
    EXPECT_LT(Crossings(*filtered, 0.1, 0.9), 1500);
    auto hiss =
        Synth(R"({"layers": [{"wave": "noise", "duration": 1, "filter": {"type": "highpass", "cutoff": 6000}}]})");
    // Content above 6 kHz crosses more than 12000 times a second; the lower bound leaves room for
    // the slope of the filter.
    EXPECT_GT(Crossings(*hiss, 0.1, 0.9), 8000);
}

TEST(SoundSynth, LoudnessIsTheLoudest50msAndPeaksStayUnderTheCeiling) {
    for (int target : {-24, -16, -10}) {
        auto clip = Synth(R"({"loudness": )" + std::to_string(target) +
                          R"(, "layers": [{"wave": "saw", "freq": 110, "decay": 0.5, "sustain": 0}]})");
        // The recipe's loudness is compared with the same 50 ms measure used here. The targets -24
        // and -16 must be met within 0.2 dB, while -10 is allowed to miss by up to 1 dB.
        EXPECT_NEAR(LoudestDb(*clip), target, target > -12 ? 1.0 : 0.2);
        // The ceiling is half a decibel below full scale, about 0.944 as a linear value.
        EXPECT_LE(Peak(*clip), std::pow(10.0f, -0.5f / 20.0f));
    }
}

TEST(SoundSynth, NotesFollowTheTempoAndLoopsWrapTheirTails) {
    // The instrument's layer gives no frequency, so the pitch comes from the note. At tempo 60 a
    // beat lasts one second: A4 fills 0 to 1 s, A5 1 to 2 s, the rest 2 to 2.5 s and A3 2.5 to 3
    // s. The bar mark takes no time.
    auto tune = Synth(R"({"tempo": 60, "instruments": {"sine": {"layers": [{"attack": 0.01, "release": 0.01}]}},
        "tracks": [{"instrument": "sine", "notes": "A4:1 A5:1 | r:1/2 A3:1/2"}]})");
    EXPECT_NEAR(Crossings(*tune, 0.1, 0.9), 880, 6);
    EXPECT_NEAR(Crossings(*tune, 1.1, 1.9), 1760, 6);
    // The window opens 50 ms into the rest, so that the 10 ms release of A5 is over before silence
    // is demanded.
    EXPECT_LT(Rms(*tune, 2.05, 2.45), 1e-3);
    EXPECT_NEAR(Crossings(*tune, 2.6, 2.95), 440, 12);

    // One bar at 120: 2 s exactly; the note ringing past the end is heard at the start.
    auto loop = Synth(R"({"loop": true, "tempo": 120, "bars": 1,
        "instruments": {"bell": {"layers": [{"wave": "sine", "decay": 2.0, "sustain": 0, "release": 1.0}]}},
        "tracks": [{"instrument": "bell", "notes": "r:3 A4:1"}]})");
    // Four beats at 120 last 2 s, and 2 * 44100 is 88200 samples. The ringing tail must not
    // lengthen the clip, or the loop would fall out of time.
    EXPECT_EQ(loop->pcm.size(), 88200u);
    // The only note starts at beat three, 1.5 s in, and the beats before it are rests. Sound in
    // the first 100 ms can therefore only be the tail carried round from the end.
    EXPECT_GT(Rms(*loop, 0.0, 0.1), 0.1 * Rms(*loop, 1.5, 1.6));
    // The wrapped part must keep the pitch of A4. In so short a window one crossing counts for 10
    // a second, hence the wide tolerance.
    EXPECT_NEAR(Crossings(*loop, 0.0, 0.1), 880, 30);

    // A bed meets itself at the loop point: the step across the seam is an ordinary step.
    auto bed = Synth(R"({"loop": true, "length": 0.75, "layers": [{"wave": "sine", "freq": 441}]})");
    // The bed holds 441 * 0.75 = 330.75 cycles, not a whole number, so cutting it off at its
    // length would leave a jump. The synthesiser has to join the ends itself.
    const auto s = bed->Samples();
    size_t n = s.size();
    // Extends the line through the last two samples by one step, which is where the next sample
    // should fall. At 100 samples a cycle a sine strays from such a line by at most about 0.004 of
    // its amplitude, well inside the 0.01 allowed.
    double predicted = 2 * s[n - 1] - s[n - 2];
    EXPECT_LT(std::fabs(s[0] - predicted), 0.01);
}

TEST(SoundSynth, TheSameRecipeGivesTheSameSamples) {
    const char* recipe = R"({"seed": 4, "layers": [{"wave": "noise", "decay": 0.2, "sustain": 0,
        "repeat": {"count": 5, "interval": 0.05, "timeJitter": 0.8, "pitchJitter": 0.3}}]})";
    // Noise and both jitters draw on random numbers, so this recipe would show it if they came
    // from anything but the seed. The two renders are separate, which also catches random state
    // carried over from the first to the second.
    EXPECT_EQ(Synth(recipe)->pcm, Synth(recipe)->pcm);
}

// Runs on the real assets. A sound the game starts to use is covered only once its name is added
// to one of the three lists: music is also checked for length, loops for their seam, and shots get
// just the common checks.
TEST(SoundSynth, EverySoundTheGameNamesIsShippedAndSoundsRight) {
    Debug::SetEcho(false);
    // The source folder is set by the build, so the assets are found whatever directory the test
    // runs in.
    SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
    const std::vector<std::string> music = {"mm", "ss", "gp"};
    const std::vector<std::string> loops = {"warningBeep", "spark",     "cutScene1", "cutScene2", "cutScene3",
                                            "cutScene4",   "cutScene6", "cutScene7", "cutScene8", "cutScene9",
                                            "carEngine",   "miniGun",   "jetThrust"};
    const std::vector<std::string> shots = {
        "robotOff",      "ignitionFailure", "buttonClick",   "blast",       "enemyDie",      "stamp",
        "coin",          "robotDeath",      "carCrash",      "dialogueBox", "levelComplete", "levelFail",
        "ouch",          "flyTakeOff",      "claimReward",   "scroll",      "rocketLaunch",  "enemyFire",
        "robotFootstep", "explosion",       "explosionSmall"};
    std::vector<std::string> all = music;
    all.insert(all.end(), loops.begin(), loops.end());
    all.insert(all.end(), shots.begin(), shots.end());
    AudioClip::Preload(all);
    for (const std::string& name : all) {
        auto clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
        // Just above the synthesiser's ceiling of about 0.944, so rounding to 16 bits cannot fail
        // a sound that peaks right at it.
        EXPECT_LE(Peak(*clip), 0.95f) << name;
        // Together with the next check this keeps the loudest 50 ms of each sound between -30 and
        // -9 dB, so none is inaudible or drowns the others.
        EXPECT_GT(LoudestDb(*clip), -30) << name;
        EXPECT_LT(LoudestDb(*clip), -9) << name;
    }
    for (const std::string& name : music) {
        auto clip = AudioClip::Load(name);
        EXPECT_GE(clip->length(), 8.0) << name;
        EXPECT_LE(clip->length(), 20.0) << name;
    }
    for (const std::string& name : loops) {
        const auto s = AudioClip::Load(name)->Samples();
        double step = 0;
        // The largest step between neighbours inside the clip is the yardstick for the seam. A
        // harsh sound such as a saw may jump at the loop point as far as it does within itself; a
        // smooth one may not.
        for (size_t i = 1; i < s.size(); ++i) step = std::max(step, double(std::fabs(s[i] - s[i - 1])));
        EXPECT_LE(std::fabs(s.front() - s.back()), step) << name << ": a click at the loop point";
    }
    auto click = AudioClip::Load("buttonClick");
    EXPECT_LT(click->length(), 0.1);
    auto blast = AudioClip::Load("blast");
    // The burst must die away: its first 0.2 s has to be four times as strong as its last 0.3 s.
    // The clip must be longer than 0.3 s, since the start of the second window becomes an unsigned
    // index.
    EXPECT_GT(Rms(*blast, 0.0, 0.2), 4 * Rms(*blast, blast->length() - 0.3, blast->length()));
    Debug::SetEcho(true);
}

TEST(AudioClipFiles, WavFilesOfEveryCommonEncodingReadAsMono) {
    auto dir = std::filesystem::temp_directory_path() / "skyguard-wav-test";
    std::filesystem::create_directories(dir);
    // Builds a WAV file by hand, so that the reader is tested against encodings that do not come
    // from the clip's own writer. Format 1 is integer PCM and 3 is float; the return value is the
    // path of the finished file.
    auto write = [&](const std::string& name, int format, int channels, int bits, const std::vector<uint8_t>& data) {
        std::string path = (dir / name).string();
        std::ofstream out(path, std::ios::binary);
        // Integers go out in the byte order of the machine, which matches the little-endian order
        // RIFF requires on little-endian hosts.
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and
        // 8 for the data header make 36, and the LIST chunk adds 8 + 4.
        u32(static_cast<uint32_t>(36 + 8 + 4 + data.size()));
        out.write("WAVE", 4);
        out.write("LIST", 4);  // a chunk the reader must skip
        u32(4);
        out.write("INFO", 4);
        out.write("fmt ", 4);
        u32(16);
        u16(static_cast<uint16_t>(format));
        u16(static_cast<uint16_t>(channels));
        u32(22050);
        // Bytes per second; 16-bit stereo gives 22050 * 2 * 16 / 8 = 88200. The block size that
        // follows is the same product without the rate, 4 bytes a frame.
        u32(22050 * channels * bits / 8);
        u16(static_cast<uint16_t>(channels * bits / 8));
        u16(static_cast<uint16_t>(bits));
        out.write("data", 4);
        u32(static_cast<uint32_t>(data.size()));
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return path;
    };
    float half = 0.5f;
    std::vector<uint8_t> f32(4);
    std::memcpy(f32.data(), &half, 4);
    f32.insert(f32.end(), f32.begin(), f32.end());
    struct Case {
        std::string file;
        size_t frames;
        float first;
    };
    // Eight-bit samples are unsigned with 128 as silence, so 192 reads as (192 - 128) / 128 = 0.5.
    // The stereo row expects 0.25 because a frame becomes the mean of its channels, here 0.5 and
    // 0, and its 8 bytes make two frames, not four.
    const Case cases[] = {
        {write("u8.wav", 1, 1, 8, {192, 64}), 2, 0.5f},
        {write("s16stereo.wav", 1, 2, 16, {0x00, 0x40, 0x00, 0x00, 0x00, 0xC0, 0x00, 0xC0}), 2, 0.25f},
        {write("s24.wav", 1, 1, 24, {0x00, 0x00, 0x40}), 1, 0.5f},
        {write("f32.wav", 3, 1, 32, f32), 2, 0.5f},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::ReadWav(c.file, error);
        ASSERT_NE(clip, nullptr) << c.file << ": " << error;
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->pcm.size(), c.frames) << c.file;
        // The tolerance covers the rounding to the 16-bit samples that a clip stores, whatever the
        // encoding of the file.
        EXPECT_NEAR(clip->Samples()[0], c.first, 1e-3) << c.file;
    }

    auto tone = Synth(R"({"layers": [{"wave": "sine", "freq": 500, "duration": 0.2}]})");
    std::string path = (dir / "tone.wav").string();
    ASSERT_TRUE(tone->WriteWav(path));
    std::string error;
    auto back = AudioClip::ReadWav(path, error);
    ASSERT_NE(back, nullptr) << error;
    // Sample for sample: the file holds what the clip holds.
    EXPECT_EQ(back->pcm, tone->pcm);

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // it is read back.
    std::ofstream(dir / "junk.wav") << "not a wave file at all";
    EXPECT_EQ(AudioClip::ReadWav((dir / "junk.wav").string(), error), nullptr);
    EXPECT_EQ(error, "not a RIFF WAVE file");
    std::filesystem::remove_all(dir);
}

TEST(AudioClipSamples, FloatsAreStoredRoundedAndClippedNeverWrapped) {
    struct Case {
        float in;
        int16_t out;
    };
    // The scale is 32767 on both sides, so -32768 is not produced. 0.25 * 32767 = 8191.75 rounds
    // to 8192, while 1.4e-5 gives 0.46 and rounds to 0 and 1.6e-5 gives 0.52 and rounds to 1.
    // Not-a-number becomes silence.
    const Case cases[] = {
        {0.0f, 0},       {1.0f, 32767}, {-1.0f, -32767}, {1.5f, 32767},  {-7.0f, -32767},    {0.25f, 8192},
        {-0.25f, -8192}, {1.4e-5f, 0},  {1.6e-5f, 1},    {-1.6e-5f, -1}, {std::nanf(""), 0}, {1e30f, 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioClip::ToPcm(c.in), c.out) << c.in;
    AudioClip clip;
    clip.SetSamples({0.5f, -0.5f, 2.0f});
    EXPECT_EQ(clip.pcm, (std::vector<int16_t>{16384, -16384, 32767}));
    // Reading divides by the same 32767, so a clipped sample comes back as exactly 1.0.
    EXPECT_EQ(clip.Samples()[2], 1.0f);
}

TEST(AudioClipCache, AClipIsSynthesisedOnceAndADamagedOrStaleFileIsMadeAgain) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "skyguard-clip-cache-test";
    // Removes what an interrupted earlier run may have left; an old cache file would spoil the
    // check that the first load writes one.
    fs::remove_all(root);
    fs::create_directories(root / "sounds");
    const std::string recipe = R"({"layers": [{"wave": "sine", "freq": 440, "attack": 0.001, "decay": 0.05,
                                  "sustain": 0, "gain": 0.5}]})";
    auto writeRecipe = [&](const std::string& text) { std::ofstream(root / "sounds" / "tone.json") << text; };
    writeRecipe(recipe);
    SceneFiles::SetAssetsRoot(root.string());
    AudioClip::ClearCache();
    AudioClip::SetCacheFolder((root / "cache").string());
    fs::path file = root / "cache" / "tone.clip";
    auto first = AudioClip::Load("tone");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(fs::exists(file));
    const std::vector<int16_t> samples = first->pcm;
    // The file is given a time stamp an hour old, so that any rewrite shows as a newer time.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Dropping the clips in memory first forces the load to go to the cache file. A failed load
    // yields an empty vector, which fails the comparison instead of crashing the test.
    auto reload = [&] {
        AudioClip::ClearCache();
        auto clip = AudioClip::Load("tone");
        EXPECT_NE(clip, nullptr);
        return clip ? clip->pcm : std::vector<int16_t>{};
    };

    // A whole, current file is read back as it is.
    fs::last_write_time(file, old);
    EXPECT_EQ(reload(), samples);
    // The samples alone would match after a new synthesis too; the unchanged time stamp shows that
    // the file was read and not written again.
    EXPECT_EQ(fs::last_write_time(file), old);

    // Anything else is never trusted: the clip is made again and the file rewritten.
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string whole = bytes();
    struct Case {
        const char* what;
        std::string content;
    };
    std::string flipped = whole;
    // Flips one bit near the end and leaves the size as it was, so a check of the length alone
    // would not notice the damage.
    flipped[flipped.size() - 3] ^= 0x40;
    const Case cases[] = {{"truncated", whole.substr(0, whole.size() - 4)},
                          {"a sample changed", flipped},
                          {"bytes added", whole + "xx"},
                          {"not a clip", "hello"}};
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(reload(), samples) << c.what;
        // Synthesis is repeatable, so the rewritten file must match the original byte for byte and
        // no trace of the damage may remain.
        EXPECT_EQ(bytes(), whole) << c.what;
    }

    // A changed recipe makes a new clip, in the background as well as on demand.
    writeRecipe(R"({"layers": [{"wave": "sine", "freq": 880, "attack": 0.001, "decay": 0.05, "sustain": 0,
                 "gain": 0.5}]})");
    // Without this the old clip, still in memory under the same name, would be returned and the
    // changed recipe not looked at.
    AudioClip::ClearCache();
    AudioClip::PreloadInBackground({"tone"});
    // Called while the background work may still be running. The result must be the new clip
    // whether the worker or this call makes it.
    auto changed = AudioClip::Load("tone");
    ASSERT_NE(changed, nullptr);
    EXPECT_NE(changed->pcm, samples);
    EXPECT_NE(bytes(), whole);

    // Drops this test's clips, so that a later test asking for the same name does not receive
    // them.
    AudioClip::ClearCache();
    AudioClip::SetCacheFolder("");
    fs::remove_all(root);
}

TEST(AudioClipCache, AClipAScenePointsAtIsMadeWhenPlayedOrByTheWorkerAndABrokenOneStaysSilent) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "skyguard-clip-later-test";
    fs::remove_all(root);
    fs::create_directories(root / "sounds");
    std::ofstream(root / "sounds" / "tone.json") << R"({"layers": [{"wave": "sine", "freq": 440, "decay": 0.05}]})";
    std::ofstream(root / "sounds" / "hum.json") << R"({"layers": [{"wave": "sine", "freq": 110, "decay": 0.05}]})";
    std::ofstream(root / "sounds" / "broken.json") << R"({"layers": [{"wave": "no such wave"}]})";
    SceneFiles::SetAssetsRoot(root.string());
    AudioClip::ClearCache();
    std::vector<std::string> log;
    // The listener holds a reference to the local log, so it has to be removed before this test
    // ends.
    int listener = Debug::AddListener([&](const std::string& line) { log.push_back(line); });
    Debug::SetEcho(false);

    // Handed out at once, nothing made yet; a name with nothing behind it fails as Load does.
    auto tone = AudioClip::LoadLater("tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_FALSE(tone->ready());
    // Repeated requests share one clip object, which is what lets a later synthesis reach the
    // holders that asked early.
    EXPECT_EQ(AudioClip::LoadLater("tone"), tone);
    EXPECT_EQ(AudioClip::LoadLater("noSuchSound"), nullptr);

    // Made on first use, into the very clip the holder has.
    EXPECT_GT(tone->length(), 0.04);
    EXPECT_TRUE(tone->ready());
    EXPECT_EQ(AudioClip::Load("tone"), tone);

    // The worker fills a held clip as well.
    auto hum = AudioClip::LoadLater("hum");
    AudioClip::PreloadInBackground({"hum"});
    // This load returns only when the clip is usable, so the checks after it do not depend on how
    // far the worker has got.
    EXPECT_EQ(AudioClip::Load("hum"), hum);
    EXPECT_TRUE(hum->ready());
    EXPECT_FALSE(hum->pcm.empty());

    // A recipe that cannot be made: silent, reported once with its file, never waited on again.
    auto broken = AudioClip::LoadLater("broken");
    ASSERT_NE(broken, nullptr);
    // Earlier steps, such as the request for a missing sound, may have logged lines; the count
    // below is to cover the broken recipe only.
    log.clear();
    EXPECT_EQ(broken->length(), 0.0);
    EXPECT_EQ(broken->length(), 0.0);
    // The failure is remembered: two length queries and this load together add a single log line.
    // A holder hears silence of length zero, while a direct load reports the failure as null.
    EXPECT_EQ(AudioClip::Load("broken"), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("broken.json"), std::string::npos) << log[0];

    Debug::RemoveListener(listener);
    Debug::SetEcho(true);
    AudioClip::ClearCache();
    fs::remove_all(root);
}

TEST(AudioClipCache, ALongClipPlaysFromItsCachedFileAndAShortOneStaysInMemory) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "skyguard-clip-stream-test";
    fs::remove_all(root);
    fs::create_directories(root / "sounds");
    std::ofstream(root / "sounds" / "drone.json") << R"({"loop": true, "length": 5, "layers": [{"wave": "saw",
        "freq": 110, "duration": 5}]})";
    std::ofstream(root / "sounds" / "blip.json") << R"({"layers": [{"wave": "sine", "freq": 880, "decay": 0.1}]})";
    SceneFiles::SetAssetsRoot(root.string());
    AudioClip::ClearCache();
    auto inMemory = AudioClip::Load("drone");
    ASSERT_NE(inMemory, nullptr);
    EXPECT_FALSE(inMemory->streamed());  // no cache folder: nowhere to stream from
    // Taken while the clip is wholly in memory, these samples are the reference for the streamed
    // versions below.
    const std::vector<float> samples = inMemory->Samples();

    AudioClip::SetCacheFolder((root / "cache").string());
    // Made now, and read back from the file a later run finds.
    for (const char* run : {"made", "read back"}) {
        // Needed in the first pass as well, since the drone loaded above without a cache folder is
        // still in memory and would be returned as it is.
        AudioClip::ClearCache();
        auto drone = AudioClip::Load("drone");
        ASSERT_NE(drone, nullptr) << run;
        EXPECT_TRUE(drone->streamed()) << run;
        EXPECT_TRUE(drone->pcm.empty()) << run;
        EXPECT_EQ(drone->streamPath(), (root / "cache" / "drone.clip").string()) << run;
        // A streamed clip keeps no samples in memory, so its frame count must come from elsewhere
        // than the empty buffer. Asking for its samples reads them from the file.
        EXPECT_EQ(drone->frames(), samples.size()) << run;
        EXPECT_EQ(drone->Samples(), samples) << run;
        auto blip = AudioClip::Load("blip");
        ASSERT_NE(blip, nullptr) << run;
        EXPECT_FALSE(blip->streamed()) << run;
        EXPECT_FALSE(blip->pcm.empty()) << run;
    }
    // A clip a scene holds before the worker makes it streams as well.
    AudioClip::ClearCache();
    auto held = AudioClip::LoadLater("drone");
    AudioClip::PreloadInBackground({"drone"});
    // The holder's own object must turn into a streamed clip; a new object would leave the scene
    // with one that is never filled.
    EXPECT_EQ(AudioClip::Load("drone"), held);
    EXPECT_TRUE(held->streamed());
    EXPECT_EQ(held->Samples(), samples);

    // Clears the clips before the folder goes, since the streamed ones refer to a file inside it.
    AudioClip::ClearCache();
    AudioClip::SetCacheFolder("");
    fs::remove_all(root);
}
