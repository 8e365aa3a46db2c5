#pragma once
#include <string>

#include "platform/input/ReplayFile.h"

/// Records the run being played: what it started from (seed, versions, stored keys, session
/// fields), then each frame's time step and the input the devices gave it, a state checksum
/// at every whole second and the levels' starts and ends. The file on disk follows the run:
/// it is written at every level mark, every few seconds and at the end, and a crash writes
/// the last second's copy (see KeepOnCrash).
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Begins with the state the run has now; the file goes to `path`.
    void Start(Replay header, const std::string& path);
    bool recording() const { return started_; }
    /// After each engine frame, with the frame's unscaled time step.
    void EndFrame(double dt);
    /// A scenario command that changed the game directly, before the next frame.
    void AddCommand(const std::string& line);
    /// Writes the file as it stands; false with a message.
    bool Write(std::string& error);
    /// Ends the recording with its result and writes it.
    bool Finish(const std::string& result, std::string& error);
    const std::string& path() const { return path_; }
    /// Writes the file as it stands to another path as well.
    bool WriteCopy(const std::string& path, std::string& error) const;
    /// Moves the file elsewhere (a kept copy); the recording goes on there.
    bool MoveTo(const std::string& path, std::string& error);
    int64_t frames() const { return frames_.frames(); }
    /// Seconds of play at which the last level began (0 before any).
    double lastLevelStart() const { return lastLevelStart_; }
    /// What has been recorded so far (the frames are in the writer, not in `steps`).
    const Replay& replay() const { return replay_; }
    /// A hash of every file under the assets folder: replays of other data are refused.
    static std::string DataVersion();

    /// A crash (SIGSEGV, SIGABRT...) writes the last copy to the file and prints its path.
    static void KeepOnCrash(ReplayRecorder* recorder);

private:
    void Snapshot();
    bool started_ = false, begun_ = false;
    std::string path_;
    Replay replay_;
    ReplayFrameWriter frames_;
    InputFrame input_;
    bool haveInput_ = false;
    int nextSecond_ = 1;
    double elapsed_ = 0;
    bool wasComplete_ = false, wasFailed_ = false;
    std::string lastScene_;
    int framesSinceWrite_ = 0;
    double lastLevelStart_ = 0;
};
