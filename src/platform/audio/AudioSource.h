#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Object.h"

class AudioClip;

/// Plays clips, without position (2D game audio). Field changes (volume, pitch, loop, time)
/// reach a playing sound at once: operations pass them on first, and the audio module passes
/// them on at the end of every frame. Disabling the source or deactivating its object stops it.
class AudioSource : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    std::shared_ptr<AudioClip> clip;
    /// 0..1; one-shots sound at volume * their scale.
    float volume = 1.0f;
    /// Playback speed: 2 plays an octave up in half the time. Applies to one-shots too.
    float pitch = 1.0f;
    bool loop = false;
    /// Plays `clip` each time the source is enabled. Off by default: the game starts its sounds.
    bool playOnAwake = false;
    /// Seconds into the clip that plays; 0 when stopped. Write it to seek (or, while stopped, to
    /// choose where the next Play starts).
    float time = 0.0f;

    /// Plays `clip` from the start; a paused source resumes where it was instead. A clip the
    /// background preload is still making starts once it is in (the source counts as playing
    /// meanwhile) rather than hold up the frame.
    void Play();
    /// Pauses the clip and the one-shots; Play or UnPause resumes them.
    void Pause();
    void UnPause();
    /// Stops the clip and every one-shot.
    void Stop();
    /// Plays `oneShot` once on top of whatever this source plays, at volume * volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    /// The clip or a one-shot is sounding (paused counts as not playing).
    bool isPlaying() const;
    /// The clip started by the last Play, while it plays or is paused.
    const std::shared_ptr<AudioClip>& playingClip() const { return main_.clip; }

    /// Starts `clip` when playOnAwake is set.
    void OnEnable() override;
    /// Stops every sound of the source.
    void OnDisable() override;
    ~AudioSource() override;

    /// Engine-internal: passes field changes to the backend and forgets voices that ended. The
    /// audio module calls it for every enabled source at the end of each frame.
    void Sync();
    /// Engine-internal: the enabled sources.
    static const std::vector<AudioSource*>& Enabled();

private:
    struct VoiceRef {
        AudioBackend::Voice id = 0;
        std::shared_ptr<AudioClip> clip;
        float gain = 0, pitch = 1, scale = 1;
        bool loop = false, paused = false;
    };
    bool CanPlay();
    void DropVoices();
    void StartMain(double offset);

    VoiceRef main_;
    std::vector<VoiceRef> oneShots_;
    uint64_t backendSerial_ = 0;
    float reportedTime_ = 0.0f;
    bool warnedDisabled_ = false;
    bool waitingForClip_ = false;
};
