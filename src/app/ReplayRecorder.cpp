/*
 * Gathers a run in memory and writes it out as a replay file. Start hooks into Input, whose
 * callback stores the frame's input; EndFrame then joins it with the time step and adds marks and
 * checksums. For crashes, Snapshot encodes the replay ahead of time into the buffers below, so
 * that OnCrash only has to write ready bytes. One recorder at a time, crashRecorder, fills those
 * buffers.
 */
#include "app/ReplayRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/StateChecksum.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneData.h"
#include "platform/input/Input.h"
#include "session/GameConstants.h"

namespace {
// What a crash handler may touch: plain bytes and a path, filled in by the main thread.
std::string crashBytes;
// An empty string here tells OnCrash that there is nothing to keep.
char crashPath[4096];
ReplayRecorder* crashRecorder = nullptr;

void WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // write may take fewer bytes than asked, so the rest is offered again until it is all out
        // or a call fails.
        ssize_t w = ::write(fd, p, n);
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void OnCrash(int sig) {
    if (crashPath[0] && !crashBytes.empty()) {
        int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            WriteAll(fd, crashBytes.data(), crashBytes.size());
            ::close(fd);
            const char* a = "skyguard: the game stopped abnormally; the replay of this run is kept at ";
            WriteAll(2, a, std::strlen(a));
            WriteAll(2, crashPath, std::strlen(crashPath));
            WriteAll(2, "\n", 1);
        }
    }
    // The default action has to be back before the signal is raised again, or this handler would
    // be entered once more. The process then ends by the signal that stopped it.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
}

ReplayRecorder::~ReplayRecorder() {
    // The callback holds a pointer to this recorder, so it must not outlive it.
    Input::SetFrameRecorder(nullptr);
    if (crashRecorder == this) KeepOnCrash(nullptr);
}

void ReplayRecorder::KeepOnCrash(ReplayRecorder* recorder) {
    crashRecorder = recorder;
    if (!recorder) {
        // The signal handlers stay installed; with the buffers empty they only pass the signal on.
        crashPath[0] = 0;
        crashBytes.clear();
        return;
    }
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, OnCrash);
    // Fills the buffers at once, so a crash before the first periodic snapshot also leaves a
    // replay.
    recorder->Snapshot();
}

void ReplayRecorder::Start(Replay header, const std::string& path) {
    replay_ = std::move(header);
    path_ = path;
    frames_ = {};
    // Finish clears started_ but not begun_, so Write and MoveTo still work on a finished
    // recording.
    started_ = begun_ = true;
    Input::SetFrameRecorder([this](const InputFrame& f) {
        input_ = f;
        haveInput_ = true;
    });
}

void ReplayRecorder::EndFrame(double dt) {
    if (!started_) return;
    // Read before Add, so marks and checksums carry the zero-based number of the frame that just
    // ended.
    const int64_t frame = frames_.frames();
    frames_.Add(dt, haveInput_ ? &input_ : nullptr);
    haveInput_ = false;
    elapsed_ += dt;
    bool mark = false;
    if (Engine::Exists() && Engine::Get().sceneName() != lastScene_) {
        lastScene_ = Engine::Get().sceneName();
        if (lastScene_ == "GamePlay") {
            replay_.marks.push_back({frame, ReplayMark::LevelStart, GameConstants::currentLevel});
            lastLevelStart_ = elapsed_;
            mark = true;
        }
    }
    // Compared with the last frame's flag, so a level gets one mark when the flag turns true, not
    // one for each frame it stays so.
    if (GameConstants::levelComplete && !wasComplete_) {
        replay_.marks.push_back({frame, ReplayMark::LevelComplete, GameConstants::currentLevel});
        mark = true;
    }
    if (GameConstants::levelFailed && !wasFailed_) {
        replay_.marks.push_back({frame, ReplayMark::LevelFailed, GameConstants::currentLevel});
        mark = true;
    }
    wasComplete_ = GameConstants::levelComplete;
    wasFailed_ = GameConstants::levelFailed;
    // The small margin absorbs rounding in the sum: sixty steps of 1/60 count as second 1, at
    // frame 59. A long step gives a single checksum: going from 2.9 to 5.4 records second 3 and
    // sets nextSecond_ to 6.
    if (elapsed_ + 1e-9 >= nextSecond_) {
        replay_.checksums.push_back({frame, nextSecond_, StateChecksum::Take()});
        while (elapsed_ + 1e-9 >= nextSecond_) ++nextSecond_;
    }
    // The copy a crash would write is at most half a second behind; the file on disk at most
    // ten seconds, or a level mark.
    ++framesSinceWrite_;
    if (crashRecorder == this && framesSinceWrite_ % 30 == 0) Snapshot();
    if (mark || framesSinceWrite_ >= 600) {
        std::string error;
        Write(error);
    }
}

void ReplayRecorder::AddCommand(const std::string& line) {
    if (started_) replay_.commands.push_back({frames_.frames(), line});
}

void ReplayRecorder::Snapshot() {
    crashBytes = EncodeReplay(replay_, frames_);
    // A crash keeps its replay under a name the clean-up of old runs leaves alone.
    std::filesystem::path p = path_;
    std::string name = p.filename().string();
    // Only the prefix changes: "run-7" becomes "kept-7".
    if (name.starts_with("run-")) p.replace_filename("kept-" + name.substr(4));
    std::snprintf(crashPath, sizeof crashPath, "%s", p.string().c_str());
}

bool ReplayRecorder::Write(std::string& error) {
    if (!begun_ || path_.empty()) return true;
    framesSinceWrite_ = 0;
    if (crashRecorder == this) Snapshot();
    return Replay::SaveBytes(path_, EncodeReplay(replay_, frames_), error);
}

bool ReplayRecorder::WriteCopy(const std::string& path, std::string& error) const {
    return Replay::SaveBytes(path, EncodeReplay(replay_, frames_), error);
}

bool ReplayRecorder::Finish(const std::string& result, std::string& error) {
    if (!started_) return true;
    // Set before Write so that the last file holds it. Recording stops below even if that write
    // fails.
    replay_.result = result;
    bool ok = Write(error);
    Input::SetFrameRecorder(nullptr);
    started_ = false;
    return ok;
}

bool ReplayRecorder::MoveTo(const std::string& path, std::string& error) {
    std::string old = path_;
    path_ = path;
    if (!Write(error)) return false;
    std::error_code ec;
    // The old file goes only after the new one is written; failing to remove it is not reported.
    if (!old.empty() && old != path) std::filesystem::remove(old, ec);
    return true;
}

std::string ReplayRecorder::DataVersion() {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    const fs::path root = SceneFiles::AssetsRoot();
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no fixed order and the hash depends on order, so the paths are
    // sorted first.
    std::sort(files.begin(), files.end());
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 1099511628211ull;
        }
    };
    std::string text, why;
    for (auto& f : files) {
        std::string rel = f.lexically_relative(root).generic_string();
        // The path is relative, so moving the assets folder keeps the hash. The extra byte is the
        // string's closing zero, which separates the name from the contents.
        mix(rel.data(), rel.size() + 1);
        std::ifstream in(f, std::ios::binary);
        char buf[65536];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) mix(buf, static_cast<size_t>(in.gcount()));
    }
    char out[24];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}
