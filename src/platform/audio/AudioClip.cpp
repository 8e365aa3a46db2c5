#include "platform/audio/AudioClip.h"
#include "platform/core/TextFile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "platform/audio/SoundSynth.h"
#include "platform/core/Application.h"
#include "platform/core/AssetName.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"

namespace fs = std::filesystem;

namespace {
struct Library {
    // Guards the maps, sets, queue and folder below. It is not held while a clip is built or a
    // message logged, so other names stay available meanwhile.
    std::mutex mutex;
    std::condition_variable built;
    // An entry may be a clip that is not ready yet, put there by LoadLater.
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;
    // Names already reported as broken: one log line per name, not one per scene load.
    std::set<std::string> failed;
    // Broken names the worker found, with their message, for the next Load on the game's thread.
    std::unordered_map<std::string, std::string> unreported;
    // Names some thread is making now.
    std::set<std::string> building;
    std::string cacheFolder;
    std::thread worker;
    // What the worker has still to make, next first.
    std::deque<std::string> queue;
    std::atomic<bool> stop{false};

    // Waits for the worker to finish the clip in hand, then drops the rest of the queue. Never
    // call it with the mutex held: the worker needs the mutex to store its clip, so the join would
    // wait for ever.
    void StopWorker() {
        stop = true;
        if (worker.joinable()) worker.join();
        stop = false;
        std::lock_guard lock(mutex);
        queue.clear();
    }
    // Destroying a std::thread that is still joinable ends the program.
    ~Library() { StopWorker(); }
};

Library& TheLibrary() {
    static Library library;
    return library;
}

std::string SoundsDir() { return SceneFiles::AssetsRoot() + "/sounds"; }

// Reads little-endian bytes whatever the host's order. The top byte is widened to unsigned first,
// because shifting it as an int could reach the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Version 2 holds 16-bit samples; a version 1 file (floats) is refused and made again.
constexpr char kCacheMagic[8] = {'S', 'G', 'C', 'L', 'I', 'P', '2', 0};

// 64-bit FNV-1a. Passing an earlier result as `h` continues that hash, so several blocks can share
// one key.
uint64_t Fnv(const void* p, size_t n, uint64_t h = 0xCBF29CE484222325ull) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
    return h;
}

// The synthesiser's version seeds the hash of the text, so a change to either gives a new key and
// old cache files stop matching.
uint64_t RecipeKey(const std::string& recipe) {
    int version = SoundSynth::kVersion;
    return Fnv(recipe.data(), recipe.size(), Fnv(&version, sizeof version));
}

// A cached clip: magic, key, sample rate, sample count, checksum of the samples, the samples.
struct CacheHeader {
    // The struct goes to disk as raw bytes, and five fields of eight bytes leave no padding. If
    // the layout changes, change kCacheMagic too, or old files would be misread.
    char magic[8];
    uint64_t key;
    int64_t sampleRate;
    uint64_t count;
    uint64_t checksum;
};

std::shared_ptr<AudioClip> ReadCached(const std::string& path, uint64_t key, const std::string& name) {
    // A pipe, a device or a folder at the cache's name is no cached clip: refused without blocking.
    std::string bytes, why;
    if (!TextFile::Read(path, TextFile::kMaxCacheBytes, bytes, why)) return nullptr;
    CacheHeader h{};
    if (bytes.size() < sizeof h) return nullptr;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) != 0 || h.key != key || h.sampleRate < 1000 ||
        h.sampleRate > 384000 || h.count != (bytes.size() - sizeof h) / sizeof(int16_t) ||
        (bytes.size() - sizeof h) % sizeof(int16_t) != 0)
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = static_cast<int>(h.sampleRate);
    clip->pcm.resize(h.count);
    std::memcpy(clip->pcm.data(), bytes.data() + sizeof h, h.count * sizeof(int16_t));
    if (Fnv(clip->pcm.data(), h.count * sizeof(int16_t)) != h.checksum) return nullptr;
    return clip;
}

bool WriteCached(const std::string& path, uint64_t key, const AudioClip& clip) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    CacheHeader h{};
    std::memcpy(h.magic, kCacheMagic, sizeof kCacheMagic);
    h.key = key;
    h.sampleRate = clip.sampleRate;
    h.count = clip.pcm.size();
    h.checksum = Fnv(clip.pcm.data(), clip.pcm.size() * sizeof(int16_t));
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes.append(reinterpret_cast<const char*>(clip.pcm.data()), clip.pcm.size() * sizeof(int16_t));
    // A clip that cannot be cached is made again next time; nothing else depends on the file.
    std::string why;
    return TextFile::WriteWhole(path, bytes, why);
}

// Clips at least this long (music, the openings' loops) play from their cached file instead of
// memory: they are most of the game's sound and only a few of them ever play at once.
constexpr double kStreamSeconds = 4.0;

// Finds and builds a clip without touching the library; `error` names the file when it fails.
// Recipes go through the cache folder when there is one.
std::shared_ptr<AudioClip> LoadUncached(const std::string& name, std::string& error, const std::string& cacheFolder,
                                        const std::string& sounds = SoundsDir()) {
    // Sounds sit in one flat folder: no subfolders either.
    if (!IsAssetName(name) || name.find('/') != std::string::npos) {
        error = "\"" + name + "\" is not a sound name";
        return nullptr;
    }
    std::string recipe = sounds + "/" + name + ".json";
    std::error_code ec;
    if (fs::exists(recipe, ec)) {
        std::string text, why;
        if (!TextFile::Read(recipe, TextFile::kMaxDataBytes, text, why)) {
            error = "The sound recipe " + recipe + " cannot be read: " + why;
            return nullptr;
        }
        uint64_t key = RecipeKey(text);
        std::string cached = cacheFolder.empty() ? "" : cacheFolder + "/" + name + ".clip";
        auto clip = cached.empty() ? nullptr : ReadCached(cached, key, name);
        bool inCache = clip != nullptr;
        if (!clip) {
            clip = SoundSynth::Synthesize(text, name, why, recipe);
            if (!clip) {
                error = "A sound recipe cannot be used: " + why;
                return nullptr;
            }
            if (!cached.empty()) inCache = WriteCached(cached, key, *clip);
        }
        if (inCache && clip->length() >= kStreamSeconds) clip->StreamFrom(cached, sizeof(CacheHeader));
        return clip;
    }
    std::string wav = sounds + "/" + name + ".wav";
    if (fs::exists(wav, ec)) {
        std::string why;
        auto clip = AudioClip::ReadWav(wav, why);
        if (!clip) {
            error = "The sound file " + wav + " cannot be used: " + why;
            return nullptr;
        }
        clip->name = name;
        return clip;
    }
    return nullptr;
}
}

void AudioClip::SetSamples(const std::vector<float>& samples) {
    pcm.resize(samples.size());
    pcm.shrink_to_fit();
    for (size_t i = 0; i < samples.size(); ++i) pcm[i] = ToPcm(samples[i]);
}

std::vector<float> AudioClip::Samples() const {
    std::vector<float> out(frames());
    if (streamed()) {
        // A reader of its own: it holds the clip it reads only for this call.
        std::shared_ptr<const AudioClip> self(std::shared_ptr<const AudioClip>{}, this);
        Reader reader(self);
        std::vector<int16_t> piece(16384);
        for (size_t at = 0; at < out.size();) {
            size_t n = reader.Read(at, piece.data(), piece.size());
            if (!n) break;
            for (size_t i = 0; i < n; ++i) out[at + i] = FromPcm(piece[i]);
            at += n;
        }
        return out;
    }
    for (size_t i = 0; i < pcm.size(); ++i) out[i] = FromPcm(pcm[i]);
    return out;
}

void AudioClip::StreamFrom(const std::string& path, uint64_t offset) {
    streamFrames_ = pcm.size();
    streamOffset_ = offset;
    streamPath_ = path;
    std::vector<int16_t>().swap(pcm);
}

AudioClip::Reader::Reader(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

AudioClip::Reader::~Reader() {
    if (file_) std::fclose(static_cast<FILE*>(file_));
}

size_t AudioClip::Reader::Read(size_t first, int16_t* out, size_t n) {
    if (!clip_ || !error_.empty()) return 0;
    size_t total = clip_->frames();
    if (first >= total) return 0;
    n = std::min(n, total - first);
    if (!clip_->streamed()) {
        std::copy_n(clip_->pcm.data() + first, n, out);
        return n;
    }
    const std::string& path = clip_->streamPath_;
    if (!file_) {
        // Refused at once when the file no longer holds the whole clip (removed, cut short, or a
        // folder in its place): a gap in the middle of the music would be worse than silence.
        std::error_code ec;
        auto size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
        if (ec || size < clip_->streamOffset_ + total * sizeof(int16_t)) {
            error_ =
                "The sound file " + path + " of the clip \"" + clip_->name + "\" is missing or shorter than the clip";
            return 0;
        }
        file_ = std::fopen(path.c_str(), "rb");
        if (!file_) {
            error_ = "The sound file " + path + " of the clip \"" + clip_->name + "\" cannot be opened";
            return 0;
        }
    }
    auto* f = static_cast<FILE*>(file_);
    unsigned char bytes[8192];
    size_t done = 0;
    if (std::fseek(f, static_cast<long>(clip_->streamOffset_ + first * sizeof(int16_t)), SEEK_SET) == 0) {
        while (done < n) {
            size_t want = std::min(n - done, sizeof bytes / 2);
            size_t got = std::fread(bytes, 2, want, f);
            // Little-endian on disk whatever the machine.
            for (size_t i = 0; i < got; ++i)
                out[done + i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
            done += got;
            if (got < want) break;
        }
    }
    if (done < n) error_ = "The sound file " + path + " of the clip \"" + clip_->name + "\" cannot be read";
    return done;
}

std::shared_ptr<AudioClip> AudioClip::Silence(const std::string& name, double seconds, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = sampleRate;
    clip->pcm.assign(static_cast<size_t>(std::max(0.0, seconds) * sampleRate + 0.5), 0);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::ReadWav(const std::string& path, std::string& error) {
    std::string bytes;
    if (!TextFile::Read(path, TextFile::kMaxCacheBytes, bytes, error)) return nullptr;
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmBytes = 0;
    for (size_t pos = 12; pos + 8 <= data.size();) {
        uint32_t size = U32(&data[pos + 4]);
        const unsigned char* body = &data[pos + 8];
        size_t avail = std::min<size_t>(size, data.size() - pos - 8);
        if (std::memcmp(&data[pos], "fmt ", 4) == 0 && avail >= 16) {
            format = U16(body);
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format code at the start of its sub-format.
            if (format == 0xFFFE && avail >= 26) format = U16(body + 24);
        } else if (std::memcmp(&data[pos], "data", 4) == 0) {
            pcm = body;
            pcmBytes = avail;
        }
        pos += 8 + size + (size & 1);
    }
    if (!format || !pcm) {
        error = "no fmt or data chunk";
        return nullptr;
    }
    bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat) {
        error = "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
        return nullptr;
    }
    if (channels < 1 || rate < 1000 || rate > 384000) {
        error = "bad channel count or sample rate";
        return nullptr;
    }
    size_t bytesPerSample = bits / 8;
    size_t frames = pcmBytes / (bytesPerSample * channels);
    auto clip = std::make_shared<AudioClip>();
    clip->name = fs::path(path).stem().string();
    clip->sampleRate = rate;
    clip->pcm.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            const unsigned char* p = pcm + (f * channels + c) * bytesPerSample;
            double v = 0;
            if (isFloat) {
                float x;
                std::memcpy(&x, p, 4);
                v = x;
            } else if (bits == 8) {
                v = (p[0] - 128) / 128.0;
            } else if (bits == 16) {
                // The scale the game writes with, so that a file it wrote reads back unchanged.
                v = static_cast<int16_t>(U16(p)) / 32767.0;
            } else if (bits == 24) {
                int32_t x = (p[0] << 8) | (p[1] << 16) | (p[2] << 24);
                v = x / 2147483648.0;
            } else {
                v = static_cast<int32_t>(U32(p)) / 2147483648.0;
            }
            sum += v;
        }
        clip->pcm[f] = ToPcm(static_cast<float>(sum / channels));
    }
    return clip;
}

bool AudioClip::WriteWav(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) {
        unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        out.write(reinterpret_cast<char*>(b), 4);
    };
    auto u16 = [&](uint16_t v) {
        unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        out.write(reinterpret_cast<char*>(b), 2);
    };
    uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

struct ClipLibraryAccess {
    static std::shared_ptr<AudioClip> Pending(const std::string& name) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->ready_.store(false, std::memory_order_release);
        return clip;
    }
    static void MarkReady(const AudioClip& clip) { clip.ready_.store(true, std::memory_order_release); }
    // What another clip of the same name was made into: its samples, or the file they stream from.
    static void Adopt(AudioClip& into, AudioClip& made) {
        into.pcm = std::move(made.pcm);
        into.sampleRate = made.sampleRate;
        into.streamPath_ = std::move(made.streamPath_);
        into.streamOffset_ = made.streamOffset_;
        into.streamFrames_ = made.streamFrames_;
    }
};

namespace {
// Takes `name` for the calling thread to make, unless it is made, broken or being made. Called
// with the library's lock held.
bool Claim(Library& lib, const std::string& name) {
    // A clip that is present but not ready can be claimed; that is how a pending one gets made.
    // After true, the caller must reach Keep for the name, or a Load of it would wait for ever.
    auto it = lib.clips.find(name);
    if ((it != lib.clips.end() && it->second->ready()) || lib.failed.count(name) || lib.building.count(name))
        return false;
    lib.building.insert(name);
    return true;
}

// Keeps what a thread made of `name`: into the clip a scene already holds when there is one, so
// that every holder sees the same samples. A broken recipe leaves that clip silent. Called with
// the library's lock held; true when the failure is new (to be reported once).
bool Keep(Library& lib, const std::string& name, std::shared_ptr<AudioClip> made) {
    lib.building.erase(name);
    lib.built.notify_all();
    auto it = lib.clips.find(name);
    if (made) {
        if (it == lib.clips.end()) {
            lib.clips.emplace(name, std::move(made));
        } else if (!it->second->ready()) {
            ClipLibraryAccess::Adopt(*it->second, *made);
            ClipLibraryAccess::MarkReady(*it->second);
        }
        return false;
    }
    if (it != lib.clips.end()) ClipLibraryAccess::MarkReady(*it->second);
    return lib.failed.insert(name).second;
}
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    Library& lib = TheLibrary();
    std::unique_lock lock(lib.mutex);
    // Each turn checks everything again, because the lock is given up while waiting and the name
    // may have been made, broken or cleared.
    for (;;) {
        // The name is in `failed` too, so only this Load logs the worker's message and later ones
        // return null quietly.
        if (auto bad = lib.unreported.find(name); bad != lib.unreported.end()) {
            std::string message = bad->second;
            lib.unreported.erase(bad);
            lock.unlock();
            Debug::Log(message);
            return nullptr;
        }
        if (lib.failed.count(name)) return nullptr;
        auto it = lib.clips.find(name);
        if (it != lib.clips.end() && it->second->ready()) return it->second;
        if (Claim(lib, name)) break;
        // Failed and ready were ruled out under this same lock, so Claim can only have refused
        // because another thread is building the name.
        lib.built.wait(lock);
    }
    std::string folder = lib.cacheFolder;
    lock.unlock();
    std::string error;
    auto clip = LoadUncached(name, error, folder);
    lock.lock();
    if (Keep(lib, name, std::move(clip))) {
        lock.unlock();
        if (!error.empty()) Debug::Log(error);
        return nullptr;
    }
    // Returns the library's entry, not what was built here: Keep may have moved the samples into a
    // clip that a scene already holds.
    return lib.failed.count(name) ? nullptr : lib.clips[name];
}

std::shared_ptr<AudioClip> AudioClip::LoadLater(const std::string& name) {
    Library& lib = TheLibrary();
    {
        std::lock_guard lock(lib.mutex);
        if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
    }
    // A name with nothing behind it fails now, as Load would; what a recipe holds shows when
    // it is made.
    std::error_code ec;
    if (!IsAssetName(name) || name.find('/') != std::string::npos ||
        (!fs::exists(SoundsDir() + "/" + name + ".json", ec) && !fs::exists(SoundsDir() + "/" + name + ".wav", ec)))
        return Load(name);
    std::lock_guard lock(lib.mutex);
    if (lib.failed.count(name)) return nullptr;
    // The lock was released for the file checks, so another thread may have added the name;
    // emplace then keeps that clip and callers share it. The null is replaced before the lock is
    // released.
    auto [it, added] = lib.clips.emplace(name, nullptr);
    if (added) it->second = ClipLibraryAccess::Pending(name);
    return it->second;
}

void AudioClip::Finish() const {
    // Builds the clip now or waits for the thread that is building it; Keep fills this very object
    // if it is the library's entry.
    auto made = Load(name);
    // Forgotten by the library meanwhile (tests clear it), or broken: silent, never waited on again.
    if (made.get() != this) ClipLibraryAccess::MarkReady(*this);
}

void AudioClip::Preload(const std::vector<std::string>& names) {
    Library& lib = TheLibrary();
    std::vector<std::string> todo;
    std::string folder;
    {
        std::lock_guard lock(lib.mutex);
        for (auto& n : names)
            if (Claim(lib, n)) todo.push_back(n);
        folder = lib.cacheFolder;
    }
    std::vector<std::shared_ptr<AudioClip>> built(todo.size());
    std::vector<std::string> errors(todo.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < todo.size();) built[i] = LoadUncached(todo[i], errors[i], folder);
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    threads = std::min(threads, static_cast<unsigned>(Application::WorkerThreads()));
    threads = std::min<unsigned>(threads, static_cast<unsigned>(todo.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Logging stays on the calling thread: log listeners are not thread-safe.
    std::vector<std::string> messages;
    {
        std::lock_guard lock(lib.mutex);
        for (size_t i = 0; i < todo.size(); ++i)
            if (Keep(lib, todo[i], std::move(built[i])) && !errors[i].empty()) messages.push_back(errors[i]);
    }
    for (auto& m : messages) Debug::Log(m);
}

void AudioClip::PreloadInBackground(const std::vector<std::string>& names) {
    Library& lib = TheLibrary();
    // The old worker must be joined before a new thread is assigned, and what it had not started
    // is dropped.
    lib.StopWorker();
    std::string folder;
    {
        std::lock_guard lock(lib.mutex);
        folder = lib.cacheFolder;
    }
    // The worker reads the sounds folder as it is now: it may outlive the asset root's setting.
    std::string sounds = SoundsDir();
    {
        std::lock_guard lock(lib.mutex);
        // Filled before the thread starts, because the worker quits once it finds the queue empty.
        lib.queue.assign(names.begin(), names.end());
    }
    lib.worker = std::thread([&lib, folder, sounds] {
        while (!lib.stop) {
            std::string name;
            {
                std::lock_guard lock(lib.mutex);
                if (lib.queue.empty()) return;
                name = std::move(lib.queue.front());
                lib.queue.pop_front();
                if (!Claim(lib, name)) continue;
            }
            std::string error;
            auto clip = LoadUncached(name, error, folder, sounds);
            std::lock_guard lock(lib.mutex);
            if (Keep(lib, name, std::move(clip)) && !error.empty()) lib.unreported.emplace(name, error);
        }
    });
}

// Takes the messages out under the lock and logs them after releasing it, so a log listener can
// call the library without a deadlock.
void AudioClip::ReportFailures() {
    Library& lib = TheLibrary();
    std::vector<std::string> messages;
    {
        std::lock_guard lock(lib.mutex);
        if (lib.unreported.empty()) return;
        for (auto& [name, message] : lib.unreported) messages.push_back(std::move(message));
        lib.unreported.clear();
    }
    for (auto& m : messages) Debug::Log(m);
}

// True means the worker is making the name or will take it next; false means the caller cannot
// count on the worker for it.
bool AudioClip::MakeSoon(const std::string& name) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    // The game's own thread is the one asking, so a clip being made now is the worker's.
    if (lib.building.count(name)) return lib.worker.joinable();
    auto it = std::find(lib.queue.begin(), lib.queue.end(), name);
    if (it == lib.queue.end()) return false;
    lib.queue.erase(it);
    lib.queue.push_front(name);
    return true;
}

void AudioClip::SetCacheFolder(const std::string& folder) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    // Affects loads that start later: a running Preload or worker keeps the folder it copied. An
    // empty folder turns the cache off.
    lib.cacheFolder = folder;
}

std::vector<std::string> AudioClip::AvailableNames() {
    std::set<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw over a missing folder; the list is then empty.
    for (auto it = fs::directory_iterator(SoundsDir(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        auto ext = it->path().extension();
        // The set sorts the names and merges a recipe and a WAV that share one.
        if (ext == ".json" || ext == ".wav") names.insert(it->path().stem().string());
    }
    return {names.begin(), names.end()};
}

void AudioClip::Register(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    // Load checks `failed` before `clips`, so a name left there would hide the new clip.
    lib.failed.erase(clip->name);
    lib.clips[clip->name] = std::move(clip);
}

void AudioClip::ClearCache() {
    Library& lib = TheLibrary();
    // Comes before the lock because StopWorker takes it itself, and before the clearing so that
    // the worker cannot store a clip afterwards.
    lib.StopWorker();
    std::lock_guard lock(lib.mutex);
    // Holders keep their clips. One still pending is no longer the library's entry, so its Finish
    // just marks it ready.
    lib.clips.clear();
    lib.failed.clear();
    lib.unreported.clear();
}
