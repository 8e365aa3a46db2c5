#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A sound in memory: mono 16-bit samples at one sample rate. Sixteen bits are what output
/// devices play, at half the memory of float samples for every sound the game keeps loaded.
/// Clips are shared and never change once made; backends upload them on first play. A clip a
/// scene names may still be on its way (LoadLater): its samples and rate are read only after
/// Wait(), which backends and length() call. A long clip may leave its samples in a file
/// (StreamFrom): `pcm` is empty then, and players read it a piece at a time through a Reader.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;
    /// Full scale is +-32767: -32768 is never made, so a sound and its negation sit alike.
    std::vector<int16_t> pcm;
    int sampleRate = 44100;

    /// A float sample in -1..1 as stored: clamped, then rounded to the nearest step (no number
    /// is silence).
    static int16_t ToPcm(float x) {
        if (std::isnan(x)) return 0;
        return static_cast<int16_t>(std::lrint((x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x) * 32767.0f));
    }
    static float FromPcm(int16_t x) { return x / 32767.0f; }
    /// Replaces the samples with `samples` (floats in -1..1, louder ones clipped).
    void SetSamples(const std::vector<float>& samples);
    /// The samples as floats in -1..1 (a copy: for measuring a sound, not for playing it).
    std::vector<float> Samples() const;

    /// Samples, in memory or in the file it streams from.
    size_t frames() const {
        Wait();
        return streamed() ? streamFrames_ : pcm.size();
    }
    /// Seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }

    /// Leaves the samples in `path`, where they stand as 16-bit little-endian mono from byte
    /// `offset` on (a WAV file the game wrote, a cached clip): the memory they took is freed and
    /// players read them from the file as they go. The file must hold them as they are now.
    void StreamFrom(const std::string& path, uint64_t offset);
    bool streamed() const { return !streamPath_.empty(); }
    /// The file a streamed clip reads (empty otherwise).
    const std::string& streamPath() const { return streamPath_; }

    /// Reads a clip's samples from any point, with or without wrapping at the end: what one voice
    /// of a streamed clip holds (an open file), or a view of the samples in memory.
    class Reader {
    public:
        explicit Reader(std::shared_ptr<const AudioClip> clip);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        /// Copies up to `n` samples from sample `first` on into `out`; fewer at the clip's end or
        /// when the file fails (then error() names it, and every later read gives nothing).
        size_t Read(size_t first, int16_t* out, size_t n);
        const std::string& error() const { return error_; }

    private:
        std::shared_ptr<const AudioClip> clip_;
        void* file_ = nullptr;  // FILE*, opened on the first read
        std::string error_;
    };
    /// True once the samples are in; clips built in code are ready from the start.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    /// Blocks until the samples are in, making them on this thread when no other thread is. A
    /// recipe that turns out broken leaves the clip silent, with one log line naming the file.
    void Wait() const {
        if (!ready()) Finish();
    }

    /// A clip of `seconds` of silence (tests and placeholders).
    static std::shared_ptr<AudioClip> Silence(const std::string& name, double seconds, int sampleRate = 44100);
    /// Reads a WAV file: integer PCM of 8, 16, 24 or 32 bits or 32-bit float, any number of
    /// channels (mixed down to mono). Null on failure, with the reason in `error`.
    static std::shared_ptr<AudioClip> ReadWav(const std::string& path, std::string& error);
    /// Writes the clip as 16-bit mono PCM.
    bool WriteWav(const std::string& path) const;

    /// A clip by name: registered or already loaded ones first, then assets/sounds/NAME.json (a
    /// recipe, synthesised once) or assets/sounds/NAME.wav. Null, with one log line naming the
    /// file, when it is missing or cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    /// The clip by name at once, its samples made on first use or by the background preload:
    /// loading a scene never waits for a sound it does not play. Null, with the same log line as
    /// Load, when there is no such recipe or file.
    static std::shared_ptr<AudioClip> LoadLater(const std::string& name);
    /// Synthesises every named recipe that is not loaded yet, spread over the machine's cores.
    static void Preload(const std::vector<std::string>& names);
    /// Loads the named clips one after another on a worker thread, so that nothing waits for a
    /// clip it does not play; Load of a clip the worker is making waits for that one only.
    static void PreloadInBackground(const std::vector<std::string>& names);
    /// True when the background preload is to make `name` and has now put it first in line: a
    /// source can start it once it is in instead of waiting for it.
    static bool MakeSoon(const std::string& name);
    /// Logs what the background preload could not make (the audio module calls it each frame on
    /// the game's thread: log listeners are not thread-safe).
    static void ReportFailures();
    /// Where synthesised clips are kept between runs (empty: nowhere). A clip is read back only
    /// when its recipe and the synthesiser's version are unchanged and the file is whole;
    /// anything else is synthesised again and the file rewritten.
    static void SetCacheFolder(const std::string& folder);
    /// Names of every recipe and WAV file in assets/sounds, sorted.
    static std::vector<std::string> AvailableNames();
    /// Makes a clip built in code loadable by name.
    static void Register(std::shared_ptr<AudioClip> clip);
    /// Forgets every loaded clip (tests); stops a background preload first.
    static void ClearCache();

private:
    void Finish() const;
    mutable std::atomic<bool> ready_{true};
    std::string streamPath_;
    uint64_t streamOffset_ = 0;
    size_t streamFrames_ = 0;
    friend struct ClipLibraryAccess;
};

template <class T>
struct AssetLoader;

/// Scene fields of type std::shared_ptr<AudioClip> name a clip ("buttonClick").
template <>
struct AssetLoader<AudioClip> {
    static std::shared_ptr<AudioClip> Load(const std::string& name) { return AudioClip::LoadLater(name); }
    static std::string Name(const AudioClip& c) { return c.name; }
};
