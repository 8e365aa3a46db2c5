/*
 * Turns plain fields and calls into voices on the current backend, keeping a copy of the values
 * last passed on. Play, Pause, UnPause, Stop and PlayOneShot run Sync before they touch a voice,
 * so that ended voices, a replaced backend and field edits are settled first. Voice ids hold only
 * for the backend whose serial is in backendSerial_, which Sync alone updates, so no voice may be
 * started before it has run.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace {
std::vector<AudioSource*>& EnabledList() {
    static std::vector<AudioSource*> list;
    return list;
}

float Gain(float volume) { return std::clamp(volume, 0.0f, 1.0f); }
}

const std::vector<AudioSource*>& AudioSource::Enabled() { return EnabledList(); }

// Leaving the list here keeps Enabled() from holding a dangling pointer; after OnDisable the erase
// finds nothing.
AudioSource::~AudioSource() {
    auto& list = EnabledList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    DropVoices();
}

void AudioSource::OnEnable() {
    EnabledList().push_back(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    auto& list = EnabledList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// An id from a replaced backend could name another voice in the new one, so voices are stopped
// only when the serials match; the references are cleared either way.
void AudioSource::DropVoices() {
    AudioBackend& backend = AudioBackend::Current();
    if (backend.serial() == backendSerial_) {
        if (main_.id) backend.Stop(main_.id);
        for (auto& v : oneShots_) backend.Stop(v.id);
    }
    main_ = {};
    oneShots_.clear();
}

void AudioSource::Sync() {
    AudioBackend& backend = AudioBackend::Current();
    if (backend.serial() != backendSerial_) {
        // The voices belonged to a backend that is gone (the module was replaced).
        main_ = {};
        oneShots_.clear();
        backendSerial_ = backend.serial();
    }
    // A clip emptied during the wait cancels the start; otherwise the voice begins at 0 on the
    // first Sync that finds the samples in.
    if (waitingForClip_ && (!clip || clip->ready())) {
        waitingForClip_ = false;
        if (clip) StartMain(0.0);
    }
    if (main_.id && !backend.Alive(main_.id)) {
        main_ = {};
        time = reportedTime_ = 0.0f;
    }
    std::erase_if(oneShots_, [&](const VoiceRef& v) { return !backend.Alive(v.id); });

    float gain = Gain(volume);
    auto pass = [&](VoiceRef& v, float g) {
        if (v.gain != g) backend.SetGain(v.id, v.gain = g);
        if (v.pitch != pitch) backend.SetPitch(v.id, v.pitch = pitch);
    };
    if (main_.id) {
        pass(main_, gain);
        if (main_.loop != loop) backend.SetLoop(main_.id, main_.loop = loop);
        // A difference means `time` was written since the last Sync: with 1.5 reported and 4.0
        // written, the voice seeks to 4.0. The next line overwrites `time`, so the seek must come
        // first.
        if (time != reportedTime_) backend.Seek(main_.id, time);
        time = reportedTime_ = static_cast<float>(backend.Position(main_.id));
    }
    for (auto& v : oneShots_) pass(v, Gain(gain * v.scale));
}

bool AudioSource::CanPlay() {
    if (isActiveAndEnabled()) return true;
    if (!warnedDisabled_) {
        Debug::Log("The audio source on " + (gameObject() ? gameObject()->Path() : std::string("?")) +
                   " cannot play while it is disabled");
        warnedDisabled_ = true;
    }
    return false;
}

void AudioSource::Play() {
    if (!CanPlay()) return;
    // Cleared before Sync, which could otherwise start the awaited clip itself, only for the code
    // below to stop and restart it.
    waitingForClip_ = false;
    Sync();
    if (!clip) return;
    if (main_.id && main_.paused) {
        UnPause();
        return;
    }
    AudioBackend& backend = AudioBackend::Current();
    double offset = 0;
    if (main_.id) {
        backend.Stop(main_.id);
        main_ = {};
    } else if (!clip->ready() && AudioClip::MakeSoon(clip->name)) {
        waitingForClip_ = true;
        time = reportedTime_ = 0.0f;
        return;
    } else {
        // With no voice left, `time` picks the start: 5.0 in a 2 s clip becomes 2.0. length()
        // blocks until the samples are in.
        offset = std::clamp(static_cast<double>(time), 0.0, clip->length());
    }
    StartMain(offset);
}

void AudioSource::StartMain(double offset) {
    AudioBackend& backend = AudioBackend::Current();
    float gain = Gain(volume);
    main_ = {backend.Start(clip, gain, pitch, loop, offset), clip, gain, pitch, 1.0f, loop, false};
    // Id 0 means the backend gave no voice; clearing the reference also lets go of the clip, so
    // playingClip() is null.
    if (!main_.id) main_ = {};
    time = reportedTime_ = static_cast<float>(main_.id ? offset : 0.0);
}

void AudioSource::Pause() {
    waitingForClip_ = false;
    Sync();
    AudioBackend& backend = AudioBackend::Current();
    auto pause = [&](VoiceRef& v) {
        if (v.id && !v.paused) backend.SetPaused(v.id, v.paused = true);
    };
    pause(main_);
    for (auto& v : oneShots_) pause(v);
}

void AudioSource::UnPause() {
    Sync();
    AudioBackend& backend = AudioBackend::Current();
    auto resume = [&](VoiceRef& v) {
        if (v.id && v.paused) backend.SetPaused(v.id, v.paused = false);
    };
    resume(main_);
    for (auto& v : oneShots_) resume(v);
}

void AudioSource::Stop() {
    waitingForClip_ = false;
    Sync();
    DropVoices();
    time = reportedTime_ = 0.0f;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!CanPlay()) return;
    Sync();
    if (!oneShot) return;
    AudioBackend& backend = AudioBackend::Current();
    backend.NoteOneShot(gameObject()->Path(), oneShot, volume, volumeScale, pitch);
    // The voice keeps its scale so that Sync can recompute this: volume 0.5 at scale 3 clamps to
    // 1, and lowering the volume to 0.2 then gives 0.6.
    float gain = Gain(Gain(volume) * volumeScale);
    VoiceRef v{backend.Start(oneShot, gain, pitch, false, 0.0), oneShot, gain, pitch, volumeScale, false, false};
    if (v.id) oneShots_.push_back(std::move(v));
}

bool AudioSource::isPlaying() const {
    if (waitingForClip_) return true;
    AudioBackend& backend = AudioBackend::Current();
    // This const method cannot call Sync, so it compares the serials itself rather than ask a new
    // backend about old ids.
    if (backend.serial() != backendSerial_) return false;
    if (main_.id && !main_.paused && backend.Alive(main_.id)) return true;
    for (auto& v : oneShots_)
        if (!v.paused && backend.Alive(v.id)) return true;
    return false;
}

void AudioSource::Register(TypeRegistry& r) {
    r.Type<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .State("time", &AudioSource::time)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Op("Play", &AudioSource::Play)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause)
        .Op("Stop", &AudioSource::Stop);
}
