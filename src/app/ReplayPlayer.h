#pragma once
#include <string>
#include <vector>

#include "app/ReplayRecorder.h"
#include "platform/input/ReplayFile.h"

/// Plays a recorded run back: hands Input each frame's recorded input, gives the app each
/// frame's recorded time step, and compares the state checksums and level marks of the run it
/// replays with the recorded ones, naming the first second and part that differ.
class ReplayPlayer {
public:
    /// Reads the file and refuses a replay of another game or data version.
    bool Open(const std::string& path, const std::string& version, std::string& error);
    const Replay& replay() const { return replay_; }
    const std::string& path() const { return path_; }
    /// At the first boot: the session fields the run started from, and the input from now on.
    void Begin();
    /// The scenario commands recorded before the next frame, each handed out once.
    std::vector<std::string> TakeCommands();
    /// The run cannot follow the recording (a recorded command that fails here).
    void Diverge(const std::string& why) {
        if (divergence_.empty()) divergence_ = why;
    }
    bool Done() const { return frame_ >= static_cast<int64_t>(replay_.steps.size()); }
    double NextStep() const { return Done() ? 1.0 / 60.0 : replay_.steps[static_cast<size_t>(frame_)]; }
    int64_t frame() const { return frame_; }
    /// After each engine frame: compares what this frame reached.
    void AfterFrame(double dt);
    /// "" while the run follows the recording; else where and how it went its own way.
    const std::string& divergence() const { return divergence_; }
    /// Checks the end against the recording's: the same marks and the same result.
    bool CheckEnd(const std::string& result, std::string& error) const;
    int checksumsMatched() const { return static_cast<int>(compared_); }

private:
    Replay replay_;
    std::string path_;
    ReplayRecorder own_;
    int64_t frame_ = 0;
    size_t compared_ = 0, nextCommand_ = 0;
    bool begun_ = false;
    std::string divergence_;
};
