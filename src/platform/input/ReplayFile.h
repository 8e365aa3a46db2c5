#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/InputFrame.h"
#include "platform/store/PlayerPrefs.h"

/// A replay file that cannot be used: the message names the file and what is wrong with it.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a state checksum covers, in the order the file stores them.
enum class ChecksumPart { RobotPose, Health, Enemies, Coins, Timer };
inline constexpr int kChecksumParts = 5;
/// "robot pose", "health", "enemies", "coins", "timer".
const char* ChecksumPartName(ChecksumPart part);

/// The state of a run at a whole second of play, one hash a part.
struct ReplayChecksum {
    int64_t frame = 0;  ///< the frame after which it was taken (0 is the first frame)
    int second = 0;     ///< the whole second of unscaled time that frame reached
    std::array<uint32_t, kChecksumParts> parts{};
};

/// A moment worth finding again: a level began, was won or was lost.
struct ReplayMark {
    enum Kind { LevelStart = 0, LevelComplete = 1, LevelFailed = 2 };
    int64_t frame = 0;
    Kind kind = LevelStart;
    int level = 0;
};

/// A change a scenario made to the game other than through input (a move, a field set, an
/// operation called), as its command line; played again just before the frame it came before.
struct ReplayCommand {
    int64_t frame = 0;
    std::string line;
};

/// One recorded run: what it started from, every frame's time step and input, and what it
/// reached. The layout on disk is described in docs/REPLAYS.md.
struct Replay {
    static constexpr uint16_t kFormatVersion = 2;

    std::string gameVersion;
    std::string dataVersion;
    uint64_t seed = 0;
    /// The wall clock (DateTime UTC ticks) when the run began.
    int64_t clockTicks = 0;
    int width = 1280, height = 720;
    /// A player's name for a saved replay; empty for the automatic ones.
    std::string name;
    std::vector<PlayerPrefs::Entry> prefs;
    /// Session fields by name, as their values' text.
    std::vector<std::pair<std::string, std::string>> session;
    /// Each frame's unscaled time step.
    std::vector<double> steps;
    /// The input of frames that had any, by frame.
    std::map<int64_t, InputFrame> inputs;
    /// The scenario's direct changes, by frame.
    std::vector<ReplayCommand> commands;
    std::vector<ReplayChecksum> checksums;
    std::vector<ReplayMark> marks;
    /// How the run ended ("level 1 complete"); empty while it has not.
    std::string result;

    /// Seconds of play the frames cover.
    double Duration() const;

    /// The file's bytes.
    std::string Encode() const;
    /// Reads a replay from its bytes; `file` names it in errors. Throws ReplayError on anything
    /// that is not a complete replay of this format.
    static Replay Decode(std::string_view bytes, const std::string& file);
    /// Reads a file; false with a message naming it.
    static bool Load(const std::string& path, Replay& out, std::string& error);
    /// Writes the file through a temporary one, so that a reader never sees half of it.
    bool Save(const std::string& path, std::string& error) const;
    static bool SaveBytes(const std::string& path, const std::string& bytes, std::string& error);
};

/// Encodes frames as they are played, so that a run's replay is always a concatenation away
/// from its file (and a crash handler can write it without building anything).
class ReplayFrameWriter {
public:
    void Add(double dt, const InputFrame* input);
    int64_t frames() const { return frames_; }
    /// The FRAM section's payload.
    std::string Payload() const;

private:
    void FlushRun();
    std::string bytes_;
    int64_t frames_ = 0;
    int64_t run_ = 0;
    double lastDt_ = -1;
    int64_t lastMicros_ = 0;
    Vector2 lastPosition_{0, 0};
};

/// `replay` with its frames section taken from `frames` (the recorder's way of writing).
std::string EncodeReplay(const Replay& replay, const ReplayFrameWriter& frames);
