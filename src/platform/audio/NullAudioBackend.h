#pragma once
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

/// One PlayOneShot as the null backend saw it.
struct AudioOneShot {
    /// Object path of the source that played it.
    std::string source;
    std::shared_ptr<AudioClip> clip;
    /// The source's volume at the time; the one-shot sounds at volume * scale.
    float volume = 0;
    float scale = 0;
    float pitch = 0;
    /// Unscaled time when it started.
    double time = 0;
};

/// A backend with no device that keeps exact state: a voice advances by the unscaled frame time
/// times its pitch, a clip that does not loop ends after its length divided by the pitch, and
/// every one-shot is recorded for tests to read.
class NullAudioBackend : public AudioBackend {
public:
    std::string Name() const override { return "null"; }
    Voice Start(const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop, double offset) override;
    void SetGain(Voice voice, float gain) override;
    void SetPitch(Voice voice, float pitch) override;
    void SetLoop(Voice voice, bool loop) override;
    void Seek(Voice voice, double seconds) override;
    void SetPaused(Voice voice, bool paused) override;
    void Stop(Voice voice) override;
    bool Alive(Voice voice) override;
    double Position(Voice voice) override;
    void Update() override;
    void NoteOneShot(const std::string& source, const std::shared_ptr<AudioClip>& clip, float volume, float scale,
                     float pitch) override;

    /// Every one-shot since the last ClearOneShots, oldest first (the oldest are dropped past 65536).
    const std::vector<AudioOneShot>& oneShots() const { return oneShots_; }
    void ClearOneShots() { oneShots_.clear(); }
    /// A voice as the backend holds it (tests check that source changes reach it).
    struct VoiceInfo {
        std::shared_ptr<AudioClip> clip;
        float gain = 0, pitch = 0;
        bool loop = false, paused = false;
        double position = 0;
    };
    /// Voices playing or paused, in the order they started.
    std::vector<VoiceInfo> Voices();

private:
    struct State {
        std::shared_ptr<AudioClip> clip;
        float gain = 1, pitch = 1;
        bool loop = false, paused = false, ended = false;
        double position = 0, anchor = 0;
    };
    State* Find(Voice voice);
    static void Advance(State& s);
    std::unordered_map<Voice, State> voices_;
    Voice next_ = 1;
    std::vector<AudioOneShot> oneShots_;
};
