/*
 * Simulates playback without a device by keeping a position for each voice, worked out from
 * Time::unscaledTime(). Nothing moves between calls: Find and Update run Advance, which adds the
 * time since the voice's anchor. A voice that reaches its end is only marked, and Alive or Update
 * erases it later. One-shots are also logged apart from the voices, so their records outlast the
 * sound.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/core/Time.h"

namespace {
// Frame times summed in double land a hair short of a clip's exact length.
constexpr double kEpsilon = 1e-9;
constexpr size_t kMaxOneShots = 65536;
}

void NullAudioBackend::Advance(State& s) {
    double now = Time::unscaledTime();
    double dt = std::max(0.0, now - s.anchor);
    // Moved even for a paused voice, so that the time spent paused is not added on resuming.
    s.anchor = now;
    if (s.paused || s.ended) return;
    // At pitch 2, 0.25 s of frame time moves the position by 0.5 s; a negative pitch holds it
    // still.
    s.position += dt * std::max(0.0f, s.pitch);
    double length = s.clip ? s.clip->length() : 0.0;
    if (s.loop) {
        // Keeps the overshoot: 2.15 s into a 2 s clip becomes 0.15 s. An empty clip is skipped,
        // since fmod by zero gives NaN.
        if (length > 0) s.position = std::fmod(s.position, length);
    } else if (s.position >= length - kEpsilon) {
        s.ended = true;
    }
}

NullAudioBackend::State* NullAudioBackend::Find(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    Advance(it->second);
    return &it->second;
}

AudioBackend::Voice NullAudioBackend::Start(const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop,
                                            double offset) {
    if (!clip) return 0;
    Voice id = next_++;
    // 0 stands for no voice, so the counter skips it when it wraps.
    if (next_ == 0) next_ = 1;
    State s;
    s.clip = clip;
    s.gain = gain;
    s.pitch = pitch;
    s.loop = loop;
    s.position = std::clamp(offset, 0.0, clip->length());
    s.anchor = Time::unscaledTime();
    if (!loop && s.position >= clip->length() - kEpsilon) s.ended = true;
    voices_[id] = std::move(s);
    return id;
}

void NullAudioBackend::SetGain(Voice voice, float gain) {
    if (State* s = Find(voice)) s->gain = gain;
}

void NullAudioBackend::SetPitch(Voice voice, float pitch) {
    // Find advances the voice at the old pitch up to now first.
    if (State* s = Find(voice)) s->pitch = pitch;
}

void NullAudioBackend::SetLoop(Voice voice, bool loop) {
    if (State* s = Find(voice)) s->loop = loop;
}

void NullAudioBackend::Seek(Voice voice, double seconds) {
    if (State* s = Find(voice)) {
        s->position = std::clamp(seconds, 0.0, s->clip->length());
        // Recomputed both ways: seeking back revives an ended voice that has not been erased yet,
        // and seeking to the end finishes one that does not loop.
        s->ended = !s->loop && s->position >= s->clip->length() - kEpsilon;
    }
}

void NullAudioBackend::SetPaused(Voice voice, bool paused) {
    // Find has already counted the time up to now under the old paused state.
    if (State* s = Find(voice)) s->paused = paused;
}

void NullAudioBackend::Stop(Voice voice) { voices_.erase(voice); }

bool NullAudioBackend::Alive(Voice voice) {
    State* s = Find(voice);
    if (!s) return false;
    if (s->ended) {
        voices_.erase(voice);
        return false;
    }
    return true;
}

double NullAudioBackend::Position(Voice voice) {
    State* s = Find(voice);
    return s && !s->ended ? s->position : 0.0;
}

void NullAudioBackend::Update() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Advance(it->second);
        it = it->second.ended ? voices_.erase(it) : std::next(it);
    }
}

void NullAudioBackend::NoteOneShot(const std::string& source, const std::shared_ptr<AudioClip>& clip, float volume,
                                   float scale, float pitch) {
    // At 65536 entries the oldest 32768 go in one step, so the costly shift of the rest is rare.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin(), oneShots_.begin() + kMaxOneShots / 2);
    oneShots_.push_back({source, clip, volume, scale, pitch, Time::unscaledTime()});
}

std::vector<NullAudioBackend::VoiceInfo> NullAudioBackend::Voices() {
    Update();
    std::vector<std::pair<Voice, VoiceInfo>> list;
    for (auto& [id, s] : voices_) list.push_back({id, {s.clip, s.gain, s.pitch, s.loop, s.paused, s.position}});
    // Ids are given out in rising order, so this lists voices as they were started, until the
    // counter wraps.
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<VoiceInfo> out;
    for (auto& [id, info] : list) out.push_back(std::move(info));
    return out;
}
