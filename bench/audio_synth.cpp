// Synthesises every sound recipe in assets/sounds and prints, per clip, its length, loudness,
// peak and synthesis time, then the total; with --wav DIR it also writes each clip as a WAV file
// to listen to, and with --png DIR a picture of each (waveform above a log-frequency spectrogram).
// Loops print how large the step at their seam is next to their typical step.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/SceneData.h"

namespace {
// Amplitude to decibels: 1.0 gives 0 and 0.5 about -6. The floor of -180 keeps silence from
// reaching log10(0).
double Db(double x) { return x > 1e-9 ? 20 * std::log10(x) : -180; }

// Gives the RMS of the loudest 50 ms stretch, tried every 10 ms, so a long quiet tail does not
// pull a short sound's figure down. At 44100 Hz that is a window of 2205 samples moved by 441.
double LoudestRms(const AudioClip& c) {
    const std::vector<float> samples = c.Samples();
    size_t window = c.sampleRate / 20, hop = c.sampleRate / 100;
    double best = 0;
    // A clip shorter than the window is still divided by the full window, as if padded with
    // silence; an empty one gives 0.
    if (samples.size() < window) {
        for (float x : samples) best += double(x) * x;
        return std::sqrt(best / window);
    }
    for (size_t s = 0; s + window <= samples.size(); s += hop) {
        double sum = 0;
        for (size_t i = s; i < s + window; ++i) sum += double(samples[i]) * samples[i];
        best = std::max(best, sum / window);
    }
    return std::sqrt(best);
}
// Forward radix-2 transform, in place and unscaled. The size must be a power of two, which holds
// for the 2048 that WritePicture passes.
void Fft(std::vector<std::complex<double>>& a) {
    size_t n = a.size();
    // Puts the input into bit-reversed order, with j counting as i does but from the top bit down:
    // for n = 8, i = 1 pairs with 4 and i = 3 with 6. Testing i < j swaps each pair once; without
    // it a second swap would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w(std::cos(-6.283185307179586 / len), std::sin(-6.283185307179586 / len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (size_t j = 0; j < len / 2; ++j) {
                auto u = a[i + j], v = a[i + j + len / 2] * wn;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

void WritePicture(const AudioClip& c, const std::string& path) {
    const int width = 800, wave = 80, bins = 240, fftN = 2048;
    const int height = wave + bins;
    std::vector<unsigned char> rgb(width * height * 3, 0);
    const std::vector<float> samples = c.Samples();
    size_t n = samples.size();
    for (int x = 0; x < width; ++x) {
        // Column x covers samples a to b. Keeping b above a gives each column at least one sample
        // even when the clip has fewer than 800.
        size_t a = n * x / width, b = std::max(a + 1, n * (x + 1) / width);
        // Both start at 0, so the bar drawn for a column reaches the zero line even if all its
        // samples have one sign.
        float lo = 0, hi = 0;
        for (size_t i = a; i < b && i < n; ++i) lo = std::min(lo, samples[i]), hi = std::max(hi, samples[i]);
        for (int y = 0; y < wave; ++y) {
            float v = 1.0f - 2.0f * (y + 0.5f) / wave;
            bool on = v >= lo && v <= hi;
            unsigned char* p = &rgb[(y * width + x) * 3];
            p[0] = p[1] = p[2] = on ? 220 : (y == wave / 2 ? 60 : 20);
        }
        std::vector<std::complex<double>> frame(fftN);
        size_t centre = (a + b) / 2;
        for (int i = 0; i < fftN; ++i) {
            // Signed on purpose: near the start of the clip the index goes below zero, and
            // positions outside the clip are filled with silence. The weight w is a Hann window,
            // which limits leakage between bins.
            long idx = static_cast<long>(centre) - fftN / 2 + i;
            double w = 0.5 - 0.5 * std::cos(6.283185307179586 * i / (fftN - 1));
            frame[i] = idx >= 0 && idx < static_cast<long>(n) ? samples[idx] * w : 0.0;
        }
        Fft(frame);
        for (int y = 0; y < bins; ++y) {
            // Log-frequency axis from near 16000 Hz in the top row to near 30 Hz in the bottom
            // one; halfway down is about 693 Hz, the geometric mean of the two.
            double hz = 30.0 * std::pow(16000.0 / 30.0, 1.0 - (y + 0.5) / bins);
            int k = std::clamp(static_cast<int>(hz * fftN / c.sampleRate), 1, fftN / 2 - 1);
            // A full-scale sine under a Hann window peaks near fftN / 4 = 512, so this division
            // brings it to about 1, or 0 dB.
            double mag = std::abs(frame[k]) / (fftN / 4);
            // Maps -90 to 0 dB onto 0 to 1; -45 dB becomes 0.5, where the blue below is at its
            // strongest and green is about to set in.
            double t = std::clamp((Db(mag) + 90.0) / 90.0, 0.0, 1.0);
            unsigned char* p = &rgb[((wave + y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(255 * std::clamp(t * 1.6 - 0.4, 0.0, 1.0));
            p[1] = static_cast<unsigned char>(255 * std::clamp(t * 1.6 - 0.8, 0.0, 1.0));
            p[2] = static_cast<unsigned char>(255 * std::clamp(t < 0.5 ? t * 1.4 : 1.4 - t * 1.4, 0.0, 1.0));
        }
    }
    stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
}
}

int main(int argc, char** argv) {
    std::string wavDir, pngDir, only;
    // Stops one short of the last argument, so argv[i + 1] exists for each option; an option given
    // last without a value has no effect.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0) wavDir = argv[i + 1];
        if (std::strcmp(argv[i], "--png") == 0) pngDir = argv[i + 1];
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }
    SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
    auto names = AudioClip::AvailableNames();
    if (!only.empty()) names = {only};

    using Clock = std::chrono::steady_clock;
    std::printf("%-18s %7s %8s %8s %8s %s\n", "clip", "seconds", "loud dB", "peak dB", "ms", "loop seam/step");
    double total = 0;
    int failed = 0;
    for (const auto& name : names) {
        auto t0 = Clock::now();
        auto clip = AudioClip::Load(name);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        if (!clip) {
            std::printf("%-18s FAILED\n", name.c_str());
            ++failed;
            continue;
        }
        const std::vector<float> samples = clip->Samples();
        float peak = 0;
        double step = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            peak = std::max(peak, std::fabs(samples[i]));
            if (i) step += std::fabs(samples[i] - samples[i - 1]);
        }
        // Mean jump between neighbouring samples. For a single sample the max turns a divisor of 0
        // into 1; for an empty clip the subtraction wraps to a huge number and 0 divided by it
        // stays 0.
        step /= std::max<size_t>(1, samples.size() - 1);
        // The jump from the last sample back to the first when the clip repeats. A value far above
        // the typical step would be heard as a click.
        double seam = samples.empty() ? 0 : std::fabs(samples.front() - samples.back());
        std::printf("%-18s %7.2f %8.1f %8.1f %8.1f %.3f/%.3f\n", name.c_str(), clip->length(), Db(LoudestRms(*clip)),
                    Db(peak), ms, seam, step);
        if (!wavDir.empty()) clip->WriteWav(wavDir + "/" + name + ".wav");
        if (!pngDir.empty()) WritePicture(*clip, pngDir + "/" + name + ".png");
    }
    std::printf("%zu clips synthesised one after another in %.0f ms\n", names.size(), total);

    // Emptied so that the preload timed below does not profit from the clips the loop above has
    // already loaded.
    AudioClip::ClearCache();
    auto t0 = Clock::now();
    AudioClip::Preload(names);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("%zu clips preloaded over the cores in %.0f ms\n", names.size(), ms);
    std::printf("AUDIO_SUMMARY clips=%zu failed=%d serial_ms=%.0f preload_ms=%.0f\n", names.size(), failed, total, ms);
    return 0;
}
