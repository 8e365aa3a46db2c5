#pragma once
#include <memory>
#include <string>

class AudioClip;

/// Builds clips from sound recipes: JSON files of oscillator layers, envelopes, pitch and filter
/// sweeps, and note sequences for music (the format is described in assets/sounds/README.md).
class SoundSynth {
public:
    /// Part of every cached clip's key: raise it with any change to what Synthesize makes.
    static constexpr int kVersion = 1;
    /// Null on a malformed recipe, with the reason in `error`, naming `file` (NAME.json when it is
    /// empty), the place in it and the key at fault.
    static std::shared_ptr<AudioClip> Synthesize(const std::string& recipeText, const std::string& name,
                                                 std::string& error, const std::string& file = "");
};
