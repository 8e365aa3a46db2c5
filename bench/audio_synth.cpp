// Synthesises every sound recipe in assets/sounds and prints, per clip, its length, loudness,
// peak and synthesis time, then the total; with --wav DIR it also writes each clip as a WAV file
// to listen to. Loops print how large the step at their seam is next to their typical step.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/SceneData.h"

namespace {
double Db(double x) { return x > 1e-9 ? 20 * std::log10(x) : -180; }

double LoudestRms(const AudioClip& c) {
    size_t window = c.sampleRate / 20, hop = c.sampleRate / 100;
    double best = 0;
    for (size_t s = 0; s + window <= c.samples.size(); s += hop) {
        double sum = 0;
        for (size_t i = s; i < s + window; ++i) sum += double(c.samples[i]) * c.samples[i];
        best = std::max(best, sum / window);
    }
    return std::sqrt(best);
}
}  // namespace

int main(int argc, char** argv) {
    std::string wavDir;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--wav") == 0) wavDir = argv[i + 1];
    SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
    auto names = AudioClip::AvailableNames();

    using Clock = std::chrono::steady_clock;
    std::printf("%-18s %7s %8s %8s %8s %s\n", "clip", "seconds", "loud dB", "peak dB", "ms", "loop seam/step");
    double total = 0;
    for (const auto& name : names) {
        auto t0 = Clock::now();
        auto clip = AudioClip::Load(name);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        if (!clip) {
            std::printf("%-18s FAILED\n", name.c_str());
            continue;
        }
        float peak = 0;
        double step = 0;
        for (size_t i = 0; i < clip->samples.size(); ++i) {
            peak = std::max(peak, std::fabs(clip->samples[i]));
            if (i) step += std::fabs(clip->samples[i] - clip->samples[i - 1]);
        }
        step /= std::max<size_t>(1, clip->samples.size() - 1);
        double seam = clip->samples.empty() ? 0 : std::fabs(clip->samples.front() - clip->samples.back());
        std::printf("%-18s %7.2f %8.1f %8.1f %8.1f %.3f/%.3f\n", name.c_str(), clip->length(), Db(LoudestRms(*clip)),
                    Db(peak), ms, seam, step);
        if (!wavDir.empty()) clip->WriteWav(wavDir + "/" + name + ".wav");
    }
    std::printf("%zu clips synthesised one after another in %.0f ms\n", names.size(), total);

    AudioClip::ClearCache();
    auto t0 = Clock::now();
    AudioClip::Preload(names);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("%zu clips preloaded over the cores in %.0f ms\n", names.size(), ms);
    return 0;
}
