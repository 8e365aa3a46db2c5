#pragma once
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

/// Sounds through OpenAL Soft: a pool of AL sources, one per voice, and one AL buffer per clip
/// (uploaded on first play, freed once no one holds the clip). A streamed clip has no buffer of
/// its own: each of its voices reads it from the file into a few small buffers queued one after
/// another, refilled every frame and wrapped at the end of a loop without a gap. Only one exists
/// at a time, since it owns the process's current AL context.
class OpenALAudioBackend : public AudioBackend {
public:
    /// Opens the default output device; null with the reason when there is none (no sound card).
    static std::unique_ptr<OpenALAudioBackend> OpenDevice(std::string& error);
    /// Opens a loopback device that mixes only when Render is called, for tests that measure
    /// the rendered samples. Stereo float output at `sampleRate`.
    static std::unique_ptr<OpenALAudioBackend> OpenLoopback(int sampleRate, std::string& error);
    ~OpenALAudioBackend() override;

    std::string Name() const override;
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

    /// Loopback devices only: mixes the next `frames` frames into `stereo` (2 floats a frame).
    bool Render(float* stereo, int frames);
    /// AL sources made so far (the pool grows up to a limit, then voices are refused).
    size_t SourceCount() const { return sources_; }

private:
    OpenALAudioBackend() = default;
    bool Init(void* device, bool loopback, int sampleRate, std::string& error);
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    unsigned TakeSource();
    void Release(Voice voice);

    /// A streamed voice's samples on their way to the device.
    struct Stream {
        explicit Stream(const std::shared_ptr<AudioClip>& clip) : reader(clip) {}
        AudioClip::Reader reader;
        struct Piece {
            size_t first = 0;  // the clip's sample the buffer begins with
            unsigned buffer = 0;
        };
        std::deque<Piece> queued;
        std::vector<unsigned> idle;  // buffers not queued now
        std::vector<unsigned> all;
        size_t next = 0;  // the next sample to read
        bool loop = false, paused = false, reported = false;
    };
    struct VoiceState {
        unsigned source = 0;
        std::shared_ptr<AudioClip> clip;
        std::unique_ptr<Stream> stream;
    };
    /// Queues what the idle buffers can take; false when nothing is queued at all.
    bool Fill(VoiceState& v);
    /// Takes back the buffers the device played and fills them again; restarts a voice the
    /// game's thread left without samples for too long (a long load).
    void Pump(VoiceState& v);
    void Free(VoiceState& v);
    struct BufferState {
        std::weak_ptr<AudioClip> clip;
        unsigned buffer = 0;
    };
    // ALCdevice and ALCcontext, kept opaque so that AL headers stay out of this one.
    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    bool spatializeControl_ = false;
    bool disconnectReported_ = false;
    std::string deviceName_;
    void (*renderSamples_)(void*, void*, int) = nullptr;
    std::unordered_map<Voice, VoiceState> voices_;
    std::vector<unsigned> freeSources_;
    size_t sources_ = 0;
    std::unordered_map<const AudioClip*, BufferState> buffers_;
    Voice next_ = 1;
};
