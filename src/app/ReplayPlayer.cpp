/*
 * Plays a loaded recording through the engine and checks that the new run reaches the same states.
 * Open has to succeed before Begin, which restores the session fields and hooks the recorded input
 * into Input. After that, frame_ is the shared clock: it picks the input, the commands and the
 * time step of the coming frame, and AfterFrame moves it on. A second recorder, own_, takes this
 * run's checksums and marks, which AfterFrame and CheckEnd hold against the recorded ones.
 */
#include "app/ReplayPlayer.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace {
std::string MarkText(const ReplayMark& m) {
    // Indexed by the mark's kind, so the words have to stay in the order of ReplayMark's kinds.
    static const char* kinds[] = {"started", "complete", "failed"};
    return "level " + std::to_string(m.level) + " " + kinds[m.kind] + " at frame " + std::to_string(m.frame);
}
}

bool ReplayPlayer::Open(const std::string& path, const std::string& version, std::string& error) {
    path_ = path;
    if (!Replay::Load(path, replay_, error)) return false;
    std::string data = ReplayRecorder::DataVersion();
    // Either difference is enough to refuse: the data version is a hash over the assets, so one
    // changed file there counts even when the program is the same.
    if (replay_.gameVersion != version || replay_.dataVersion != data) {
        error = path + ": this replay was recorded by skyguard " + replay_.gameVersion + " (data " +
                replay_.dataVersion + "); this is skyguard " + version + " (data " + data +
                "), which would not play the same run: open it with the version that recorded it";
        return false;
    }
    return true;
}

void ReplayPlayer::Begin() {
    // A scenario's second boot is one of its recorded commands: the run goes on as it is.
    if (begun_) return;
    begun_ = true;
    for (auto& [name, text] : replay_.session) {
        const StaticFieldInfo* f = TypeRegistry::Get().FindStatic("GameConstants", name);
        Value v;
        if (!f || !Value::Parse(text, v)) {
            Debug::Log("Replay: the session field " + name + " is not this game's; left as it is");
            continue;
        }
        // A value the field rejects is logged and passed over, so the remaining session fields are
        // still set.
        try {
            f->read(v);
        } catch (const std::exception& e) {
            Debug::Log("Replay: the session field " + name + " cannot take " + text + ": " + e.what());
        }
    }
    Replay header;
    // With an empty path Write returns at once, so own_ gathers checksums and marks without making
    // a file.
    own_.Start(header, "");
    Input::SetFrameSource([this](InputFrame& out) {
        // Looks up frame_ at each call. A frame with no recorded entry leaves the given input as
        // it was.
        auto it = replay_.inputs.find(frame_);
        if (it == replay_.inputs.end()) return;
        out = it->second;
        if (out.windowSize) Screen::SetSize(out.windowSize->first, out.windowSize->second);
    });
}

std::vector<std::string> ReplayPlayer::TakeCommands() {
    std::vector<std::string> due;
    // AddCommand stamps a command with the number of frames already ended, so one stamped 120 is
    // handed out while frame_ is 120, before that frame runs.
    const auto& all = replay_.commands;
    while (nextCommand_ < all.size() && all[nextCommand_].frame <= frame_) due.push_back(all[nextCommand_++].line);
    return due;
}

void ReplayPlayer::AfterFrame(double dt) {
    // Must come before the comparison: this call may add the checksum that the loop then looks at.
    own_.EndFrame(dt);
    ++frame_;
    const auto& mine = own_.replay().checksums;
    while (compared_ < mine.size() && divergence_.empty()) {
        const ReplayChecksum& got = mine[compared_];
        if (compared_ >= replay_.checksums.size()) break;
        const ReplayChecksum& want = replay_.checksums[compared_];
        std::string parts;
        for (int i = 0; i < kChecksumParts; ++i) {
            if (got.parts[static_cast<size_t>(i)] == want.parts[static_cast<size_t>(i)]) continue;
            parts += (parts.empty() ? "" : ", ") + std::string(ChecksumPartName(static_cast<ChecksumPart>(i)));
        }
        // Timing is reported ahead of the parts, since states taken at different frames can be
        // expected to differ anyway.
        if (got.frame != want.frame || got.second != want.second) {
            divergence_ = "the replay diverged at second " + std::to_string(want.second) +
                          ": the recording took it at frame " + std::to_string(want.frame) + ", this run at frame " +
                          std::to_string(got.frame);
        } else if (!parts.empty()) {
            divergence_ = "the replay diverged at second " + std::to_string(want.second) + " (frame " +
                          std::to_string(want.frame) + "): " + parts + " differ";
        }
        ++compared_;
    }
    if (Done()) Input::SetFrameSource(nullptr);
}

bool ReplayPlayer::CheckEnd(const std::string& result, std::string& error) const {
    const auto& mine = own_.replay().marks;
    // Runs to the end of the longer list, so a missing mark and an extra one both fail.
    for (size_t i = 0; i < std::max(mine.size(), replay_.marks.size()); ++i) {
        bool same = i < mine.size() && i < replay_.marks.size() && mine[i].frame == replay_.marks[i].frame &&
                    mine[i].kind == replay_.marks[i].kind && mine[i].level == replay_.marks[i].level;
        if (same) continue;
        error = "the replay's levels went otherwise: recorded " +
                (i < replay_.marks.size() ? MarkText(replay_.marks[i]) : std::string("nothing more")) + ", replayed " +
                (i < mine.size() ? MarkText(mine[i]) : std::string("nothing more"));
        return false;
    }
    if (compared_ < replay_.checksums.size()) {
        // compared_ is the index of the first checksum not reached: with 38 compared out of 40,
        // entry 38 gives the second.
        error = "the replay ended before second " + std::to_string(replay_.checksums[compared_].second);
        return false;
    }
    // A recording that holds no result, such as one never finished, accepts any result here.
    if (!replay_.result.empty() && result != replay_.result) {
        error = "the replay ended otherwise: recorded \"" + replay_.result + "\", replayed \"" + result + "\"";
        return false;
    }
    return true;
}
