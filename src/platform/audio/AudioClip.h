#pragma once
#include <memory>
#include <string>
#include <vector>

/// A sound in memory: mono float samples in -1..1 at one sample rate. Clips are shared and never
/// change once loaded; backends upload them on first play.
class AudioClip {
public:
    std::string name;
    std::vector<float> samples;
    int sampleRate = 44100;

    /// Seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }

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
    /// Synthesises every named recipe that is not loaded yet, spread over the machine's cores.
    static void Preload(const std::vector<std::string>& names);
    /// Loads the named clips one after another on a worker thread, so that nothing waits for a
    /// clip it does not play; Load of a clip the worker is making waits for that one only.
    static void PreloadInBackground(const std::vector<std::string>& names);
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
};

template <class T>
struct AssetLoader;

/// Scene fields of type std::shared_ptr<AudioClip> name a clip ("buttonClick").
template <>
struct AssetLoader<AudioClip> {
    static std::shared_ptr<AudioClip> Load(const std::string& name) { return AudioClip::Load(name); }
    static std::string Name(const AudioClip& c) { return c.name; }
};
