#pragma once
#include <cstdint>
#include <memory>
#include <string>

class AudioClip;
class NullAudioBackend;

/// Where sounds go. A voice is one playing clip (a source's sound or one of its one-shots);
/// sounds are not positioned (2D game audio).
class AudioBackend {
public:
    using Voice = uint32_t;

    AudioBackend();
    virtual ~AudioBackend();
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    /// "null", or "OpenAL" with the device's name.
    virtual std::string Name() const = 0;
    /// Starts `clip` at `offset` seconds; 0 if no voice can be had.
    virtual Voice Start(const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop, double offset) = 0;
    virtual void SetGain(Voice voice, float gain) = 0;
    virtual void SetPitch(Voice voice, float pitch) = 0;
    virtual void SetLoop(Voice voice, bool loop) = 0;
    virtual void Seek(Voice voice, double seconds) = 0;
    virtual void SetPaused(Voice voice, bool paused) = 0;
    virtual void Stop(Voice voice) = 0;
    /// Playing or paused; false once a clip that does not loop has ended, or after Stop.
    virtual bool Alive(Voice voice) = 0;
    /// Seconds into the clip.
    virtual double Position(Voice voice) = 0;
    /// Once a frame, after every source has passed on its changes: frees voices that ended.
    virtual void Update() {}
    /// Told of every one-shot as it starts, with the source's volume, the scale and the pitch.
    virtual void NoteOneShot(const std::string& /*source*/, const std::shared_ptr<AudioClip>& /*clip*/,
                             float /*volume*/, float /*scale*/, float /*pitch*/) {}

    /// Tells backends apart, so that a source notices when its voices belong to a former one.
    uint64_t serial() const { return serial_; }

    /// The backend sources play on: the one installed by the audio module, else a process-wide
    /// null backend (unit tests of game classes need no module).
    static AudioBackend& Current();
    /// Installs a backend (null puts the process-wide null backend back).
    static void SetCurrent(AudioBackend* backend);
    /// The current backend if it is a null backend, else null: tests read one-shots from it.
    static NullAudioBackend* CurrentNull();

private:
    uint64_t serial_;
};
