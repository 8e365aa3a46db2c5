#include "platform/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace {
// OpenAL Soft mixes up to 256 mono sources by default; stay well below so that a flood of
// one-shots cannot starve the music.
constexpr size_t kMaxSources = 96;
// A streamed voice keeps this many buffers of this many samples queued: 1.5 s ahead at 44.1 kHz,
// more than the longest frame a level's loading takes.
constexpr int kStreamBuffers = 4;
constexpr size_t kStreamPiece = 16384;

// AL rejects a pitch of 0; a stopped clock is approximated by a crawl.
float AlPitch(float pitch) { return std::clamp(pitch, 0.001f, 16.0f); }
float AlGain(float gain) { return std::clamp(gain, 0.0f, 1.0f); }
ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

#ifndef __EMSCRIPTEN__
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// The sound libraries write their own diagnostics to the terminal while they look for a
// device (a machine without a sound card gets ten lines of them); the game says once, in its
// log, what it found. An ALSOFT_LOGLEVEL the user set is left alone.
void QuietSoundLibraries() {
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifndef __EMSCRIPTEN__
    // OpenAL opens ALSA's library itself; loading it first, and keeping it loaded, lets its error
    // handler be set before OpenAL's first call.
    static void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
#endif
}
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenDevice(std::string& error) {
    QuietSoundLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio output device could be opened";
        return nullptr;
    }
    std::unique_ptr<OpenALAudioBackend> backend(new OpenALAudioBackend());
    if (!backend->Init(device, false, 0, error)) return nullptr;
    return backend;
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenLoopback(int sampleRate, std::string& error) {
    // Asked with a null device because the answer is needed before any device is open.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the OpenAL library has no loopback device";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) {
        error = "the OpenAL loopback functions are missing";
        return nullptr;
    }
    ALCdevice* device = open(nullptr);
    if (!device) {
        error = "the loopback device could not be opened";
        return nullptr;
    }
    // No backend owns the device yet, so this failure has to close it by hand.
    if (!supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        error = "the loopback device cannot render stereo float samples";
        return nullptr;
    }
    std::unique_ptr<OpenALAudioBackend> backend(new OpenALAudioBackend());
    backend->renderSamples_ = reinterpret_cast<void (*)(void*, void*, int)>(render);
    if (!backend->Init(device, true, sampleRate, error)) return nullptr;
    return backend;
}

bool OpenALAudioBackend::Init(void* devicePtr, bool loopback, int sampleRate, std::string& error) {
    ALCdevice* device = Dev(devicePtr);
    device_ = device;
    loopback_ = loopback;
    std::vector<ALCint> attrs;
    if (loopback) {
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY, sampleRate});
    }
    // Plain stereo panning: head-related filtering would colour non-positional game audio.
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    if (loopback && alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    context_ = context;
    if (!context || !alcMakeContextCurrent(context)) {
        error = "the audio device refused a context";
        if (context) alcDestroyContext(context);
        context_ = nullptr;
        alcCloseDevice(device);
        device_ = nullptr;
        return false;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    spatializeControl_ = alIsExtensionPresent("AL_SOFT_source_spatialize");
    alDistanceModel(AL_NONE);
    alGetError();
    return true;
}

OpenALAudioBackend::~OpenALAudioBackend() {
    if (!context_) return;
    alcMakeContextCurrent(Ctx(context_));
    for (auto& [id, v] : voices_) Free(v);
    voices_.clear();
    for (unsigned s : freeSources_) alDeleteSources(1, &s);
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
}

std::string OpenALAudioBackend::Name() const {
    return std::string(loopback_ ? "OpenAL loopback" : "OpenAL") +
           (deviceName_.empty() ? "" : " (" + deviceName_ + ")");
}

unsigned OpenALAudioBackend::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    clip->Wait();
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // The address belongs to a new clip now; the old buffer is free since no voice held it.
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // AL refuses empty buffers; one silent sample stands in. Sixteen-bit buffers: the library keeps
    // its own copy of every clip played, at half the size float samples would take.
    static const int16_t silence = 0;
    const int16_t* data = clip->pcm.empty() ? &silence : clip->pcm.data();
    size_t n = std::max<size_t>(1, clip->pcm.size());
    alBufferData(buffer, AL_FORMAT_MONO16, data, static_cast<ALsizei>(n * sizeof(int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

// Reuses a returned source before making a new one. sources_ counts sources made and does not drop
// when one is returned, so it bounds the pool. The settings below are made once per source and
// survive reuse, while Start sets buffer, gain, pitch and looping anew.
unsigned OpenALAudioBackend::TakeSource() {
    if (!freeSources_.empty()) {
        unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    if (sources_ >= kMaxSources) return 0;
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++sources_;
    // Non-positional: at the listener, no distance falloff, no panning.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    if (spatializeControl_) alSourcei(s, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
    return s;
}

void OpenALAudioBackend::Free(VoiceState& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    freeSources_.push_back(v.source);
    if (v.stream) alDeleteBuffers(static_cast<ALsizei>(v.stream->all.size()), v.stream->all.data());
}

void OpenALAudioBackend::Release(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Free(it->second);
    voices_.erase(it);
}

bool OpenALAudioBackend::Fill(VoiceState& v) {
    Stream& s = *v.stream;
    if (s.idle.empty()) return true;
    size_t total = v.clip->frames();
    std::vector<int16_t> piece(kStreamPiece);
    while (!s.idle.empty()) {
        size_t n = 0;
        size_t first = s.next;
        // A loop's end runs on into its start within the same buffer: no seam the device can hear.
        while (n < kStreamPiece) {
            if (s.next >= total) {
                if (!s.loop || total == 0) break;
                s.next = 0;
            }
            size_t got = s.reader.Read(s.next, piece.data() + n, kStreamPiece - n);
            if (!got) break;
            n += got;
            s.next += got;
        }
        if (!s.reader.error().empty() && !s.reported) {
            s.reported = true;
            Debug::Log(s.reader.error() + "; it stops there");
        }
        if (!n) break;
        unsigned buffer = s.idle.back();
        alBufferData(buffer, AL_FORMAT_MONO16, piece.data(), static_cast<ALsizei>(n * sizeof(int16_t)),
                     v.clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) break;
        s.idle.pop_back();
        alSourceQueueBuffers(v.source, 1, &buffer);
        s.queued.push_back({first, buffer});
        if (!s.reader.error().empty()) break;
    }
    return !s.queued.empty();
}

void OpenALAudioBackend::Pump(VoiceState& v) {
    Stream& s = *v.stream;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !s.queued.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        s.queued.pop_front();
        s.idle.push_back(buffer);
    }
    bool more = Fill(v);
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (more && !s.paused && (state == AL_STOPPED || state == AL_INITIAL)) alSourcePlay(v.source);
}

AudioBackend::Voice OpenALAudioBackend::Start(const std::shared_ptr<AudioClip>& clip, float gain, float pitch,
                                              bool loop, double offset) {
    if (!clip || !context_) return 0;
    clip->Wait();
    VoiceState v{0, clip, nullptr};
    unsigned buffer = 0;
    if (clip->streamed()) {
        v.stream = std::make_unique<Stream>(clip);
        v.stream->all.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, v.stream->all.data());
        if (alGetError() != AL_NO_ERROR) return 0;
        v.stream->idle = v.stream->all;
        v.stream->loop = loop;
        v.stream->next = std::min(clip->frames(), static_cast<size_t>(std::max(0.0, offset) * clip->sampleRate));
    } else {
        buffer = BufferFor(clip);
        if (!buffer) return 0;
    }
    v.source = TakeSource();
    if (!v.source) {
        if (v.stream) alDeleteBuffers(kStreamBuffers, v.stream->all.data());
        return 0;
    }
    alSourcef(v.source, AL_GAIN, AlGain(gain));
    alSourcef(v.source, AL_PITCH, AlPitch(pitch));
    if (v.stream) {
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
        // A start part-way in is queued from a little before it and offset there, as a clip in
        // memory is: the device fades such a start in (no click) and resamples it from the
        // samples before it.
        size_t lead = std::min<size_t>(v.stream->next, 256);
        v.stream->next -= lead;
        if (!Fill(v)) {
            Free(v);
            return 0;
        }
        if (lead) alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(lead));
    } else {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        if (offset > 0) alSourcef(v.source, AL_SEC_OFFSET, static_cast<float>(std::min(offset, clip->length())));
    }
    alSourcePlay(v.source);
    Voice id = next_++;
    if (next_ == 0) next_ = 1;
    voices_[id] = std::move(v);
    return id;
}

// Going through the id rather than the source keeps a late call for a finished voice from changing
// a source that now serves another one.
void OpenALAudioBackend::SetGain(Voice voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_GAIN, AlGain(gain));
}

void OpenALAudioBackend::SetPitch(Voice voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_PITCH, AlPitch(pitch));
}

void OpenALAudioBackend::SetLoop(Voice voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // A stream's loop shows in what it queues next (up to a buffer's worth already queued plays on).
    if (it->second.stream)
        it->second.stream->loop = loop;
    else
        alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioBackend::Seek(Voice voice, double seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    VoiceState& v = it->second;
    if (!v.stream) {
        alSourcef(v.source, AL_SEC_OFFSET, static_cast<float>(std::clamp(seconds, 0.0, v.clip->length())));
        return;
    }
    // Everything queued is dropped and the queue starts again at the new place.
    Stream& s = *v.stream;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    s.queued.clear();
    s.idle = s.all;
    size_t total = v.clip->frames();
    s.next = std::min(total, static_cast<size_t>(std::max(0.0, seconds) * v.clip->sampleRate));
    if (Fill(v) && !s.paused) alSourcePlay(v.source);
}

void OpenALAudioBackend::SetPaused(Voice voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.stream) it->second.stream->paused = paused;
    if (paused)
        alSourcePause(it->second.source);
    else
        alSourcePlay(it->second.source);
}

void OpenALAudioBackend::Stop(Voice voice) { Release(voice); }

bool OpenALAudioBackend::Alive(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    if (it->second.stream) Pump(it->second);
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return true;
    // A stream paused before its queue was primed again (a seek) waits stopped.
    if (it->second.stream && !it->second.stream->queued.empty()) return true;
    Release(voice);
    return false;
}

double OpenALAudioBackend::Position(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0.0;
    VoiceState& v = it->second;
    if (v.stream) {
        Pump(v);
        // The device counts from the first buffer still queued.
        if (v.stream->queued.empty() || v.clip->sampleRate <= 0) return 0.0;
        ALint offset = 0;
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
        size_t total = std::max<size_t>(1, v.clip->frames());
        return static_cast<double>((v.stream->queued.front().first + static_cast<size_t>(offset)) % total) /
               v.clip->sampleRate;
    }
    ALfloat seconds = 0;
    alGetSourcef(v.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioBackend::Update() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.stream) Pump(it->second);
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        bool waiting = it->second.stream && !it->second.stream->queued.empty();
        if ((state == AL_STOPPED || state == AL_INITIAL) && !waiting) {
            Free(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    if (!loopback_ && !disconnectReported_ && alcIsExtensionPresent(Dev(device_), "ALC_EXT_disconnect")) {
        ALCint connected = 1;
        alcGetIntegerv(Dev(device_), ALC_CONNECTED, 1, &connected);
        if (!connected) {
            disconnectReported_ = true;
            Debug::Log("The audio device " + deviceName_ + " was disconnected; the game goes on without sound");
        }
    }
}

// Writes two floats per frame, so 512 frames need room for 1024. Returns false and leaves the
// array alone on an output device.
bool OpenALAudioBackend::Render(float* stereo, int frames) {
    if (!loopback_ || !renderSamples_) return false;
    renderSamples_(device_, stereo, frames);
    return true;
}
