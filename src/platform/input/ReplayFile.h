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

/// What each frame is coded against: the frames before it (the last time step, the running
/// mean of window steps, the last positions and their motion, the names seen so far...), so
/// that a frame like the one before costs a few bits. The writer and the reader keep the same.
struct ReplayFrameContext {
    double lastDt = -1;
    /// Eight times the running mean of whole-microsecond steps: what the next one is told from.
    int64_t meanMicros8 = 0;
    /// Sixteen times the running mean of the coded step differences: how many low bits to send.
    uint64_t spread16 = 0;
    Vector2 last{0, 0}, lastStep{0, 0};
    int lastParts = -1;
    /// The last frame's shape: whether it had input, and how its step was written (0 the step
    /// before it, 1 whole microseconds, 2 1/60 s, 3 any other; -1 before the first frame).
    bool lastHadInput = false;
    int lastStepKind = -1;
    /// The last pointer part's events: kind, id, at the mouse's position.
    struct PointerShape {
        int kind = 0, id = 0;
        bool atMouse = false;
        bool operator==(const PointerShape&) const = default;
    };
    std::vector<PointerShape> lastPointers;
    /// Key and axis names in the order they were first written.
    std::vector<std::string> names;
    std::array<int, 6> padLast{};
};

/// Encodes frames as they are played, so that a run's replay is always a concatenation away
/// from its file (and a crash handler can write it without building anything).
class ReplayFrameWriter {
public:
    void Add(double dt, const InputFrame* input);
    int64_t frames() const { return frames_; }
    /// The FRAM section's payload.
    std::string Payload() const;

    /// Bits appended to bytes, low bit first.
    struct Bits {
        std::string bytes;
        uint64_t count = 0;
        void Bit(bool b);
        void Put(uint64_t v, int n);
    };

private:
    Bits bits_;
    int64_t frames_ = 0;
    int64_t run_ = 0;
    ReplayFrameContext context_;
};

/// `replay` with its frames section taken from `frames` (the recorder's way of writing).
std::string EncodeReplay(const Replay& replay, const ReplayFrameWriter& frames);
