/*
 * Turns a Replay into one string of bytes and back, and moves that string to and from disk. The
 * bytes are a magic, a format version, then tagged sections with their lengths, in one fixed
 * order. Going out, Encode feeds the steps and inputs through a ReplayFrameWriter, and
 * EncodeReplay sets the other sections around its payload. Coming back, Decode walks the same
 * order and checks commands, checksums and marks against the steps that FRAM has already filled,
 * so FRAM has to stay ahead of them. Decode reports bad data by throwing ReplayError, which Load
 * turns into false and a message.
 */
#include "platform/input/ReplayFile.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/input/Input.h"
#include "platform/input/ReplayBytes.h"

using namespace replay_bytes;

namespace {

// Eight characters with no terminating zero, so it is written and compared by length and cannot be
// used as a C string.
constexpr char kMagic[8] = {'S', 'G', 'R', 'E', 'P', 'L', 'A', 'Y'};

// The order Decode demands. EncodeReplay writes the same tags one by one, so a change here needs
// the same change there. DONE has no test of its own in Decode: it is what the last else branch
// reads.
constexpr const char* kSections[] = {"INFO", "PREF", "SESS", "FRAM", "CMDS", "SUMS", "MARK", "DONE"};
/// A scenario command line: long enough for any text a `set` writes.
constexpr size_t kMaxCommandLine = 1u << 16;

}

const char* ChecksumPartName(ChecksumPart part) {
    switch (part) {
        case ChecksumPart::RobotPose:
            return "robot pose";
        case ChecksumPart::Health:
            return "health";
        case ChecksumPart::Enemies:
            return "enemies";
        case ChecksumPart::Coins:
            return "coins";
        case ChecksumPart::Timer:
            return "timer";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "?";
}

double Replay::Duration() const {
    double t = 0;
    for (double s : steps) t += s;
    return t;
}

// Takes the frames from `frames` alone: `r.steps` and `r.inputs` are not looked at, so the caller
// must pass the writer that belongs to `r`. Each section is built in its own Out because its
// length is written ahead of its bytes.
std::string EncodeReplay(const Replay& r, const ReplayFrameWriter& frames) {
    Out o;
    o.b.append(kMagic, 8);
    o.U16(Replay::kFormatVersion);

    Out info;
    info.Str(r.gameVersion);
    info.Str(r.dataVersion);
    info.U64(r.seed);
    info.U64(static_cast<uint64_t>(r.clockTicks));
    // Seven bits a byte, low ones first: 1280 becomes 0x80 0x0A. Decode accepts 1 to kMaxWindow
    // for both sizes.
    info.Var(static_cast<uint64_t>(r.width));
    info.Var(static_cast<uint64_t>(r.height));
    info.Str(r.name);
    o.Section("INFO", info.b);

    Out prefs;
    prefs.Var(r.prefs.size());
    // Written in the order given. Decode insists on strictly rising keys, so `r.prefs` must
    // already be sorted and free of duplicates.
    for (auto& e : r.prefs) {
        prefs.Str(e.key);
        prefs.U8(static_cast<uint8_t>(e.kind));
        if (e.kind == 0) prefs.U32(static_cast<uint32_t>(e.intValue));
        if (e.kind == 1) prefs.F32(e.floatValue);
        if (e.kind == 2) prefs.Str(e.stringValue);
    }
    o.Section("PREF", prefs.b);

    Out session;
    session.Var(r.session.size());
    for (auto& [name, value] : r.session) {
        session.Str(name);
        session.Str(value);
    }
    o.Section("SESS", session.b);

    // The payload brings its own frame count at the front, unlike the lists around it, whose
    // counts are written here.
    o.Section("FRAM", frames.Payload());

    Out commands;
    commands.Var(r.commands.size());
    for (auto& c : r.commands) {
        commands.Var(static_cast<uint64_t>(c.frame));
        commands.Str(c.line);
    }
    o.Section("CMDS", commands.b);

    Out sums;
    sums.Var(r.checksums.size());
    for (auto& c : r.checksums) {
        sums.Var(static_cast<uint64_t>(c.frame));
        sums.Var(static_cast<uint64_t>(c.second));
        for (uint32_t p : c.parts) sums.U32(p);
    }
    o.Section("SUMS", sums.b);

    Out marks;
    marks.Var(r.marks.size());
    for (auto& m : r.marks) {
        marks.Var(static_cast<uint64_t>(m.frame));
        marks.U8(static_cast<uint8_t>(m.kind));
        marks.Var(static_cast<uint64_t>(m.level));
    }
    o.Section("MARK", marks.b);

    Out done;
    done.Str(r.result);
    o.Section("DONE", done.b);
    return o.b;
}

std::string Replay::Encode() const {
    ReplayFrameWriter w;
    for (size_t i = 0; i < steps.size(); ++i) {
        // Most lookups may miss, since `inputs` holds just the frames that had input; the writer
        // takes null for the others.
        auto it = inputs.find(static_cast<int64_t>(i));
        w.Add(steps[i], it == inputs.end() ? nullptr : &it->second);
    }
    return EncodeReplay(*this, w);
}

Replay Replay::Decode(std::string_view bytes, const std::string& file) {
    In top(bytes, file, "header");
    // The size is tested first, so that memcmp does not read past the end of a shorter file.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 8) != 0) top.Fail("this is not a replay file");
    if (bytes.size() > kMaxFileBytes) top.Fail("the file is larger than any replay");
    top.Bytes(8);
    uint16_t version = top.U16();
    if (version != kFormatVersion)
        top.Fail("replay format " + std::to_string(version) + " is not the one this game reads (" +
                 std::to_string(kFormatVersion) + ")");
    Replay r;
    for (const char* tag : kSections) {
        top.Rename(std::string("section ") + tag);
        std::string_view got = top.Bytes(4);
        if (got != std::string_view(tag, 4)) top.Fail("expected here, found '" + std::string(got) + "'");
        uint32_t length = top.U32();
        // The section gets a reader bounded to its own payload, so a bad count or length inside it
        // cannot run on into the next section.
        In in(top.Bytes(length), file, std::string("section ") + tag);
        std::string t = tag;
        if (t == "INFO") {
            r.gameVersion = in.Str(64);
            r.dataVersion = in.Str(64);
            r.seed = in.U64();
            r.clockTicks = static_cast<int64_t>(in.U64());
            uint64_t w = in.Var(), h = in.Var();
            // Checked while still 64 bits wide: narrowing first could turn a huge number into a
            // plausible size.
            if (w < 1 || h < 1 || w > kMaxWindow || h > kMaxWindow)
                in.Fail("a screen of " + std::to_string(w) + "x" + std::to_string(h));
            r.width = static_cast<int>(w);
            r.height = static_cast<int>(h);
            r.name = in.Str(256);
        } else if (t == "PREF") {
            // The smallest entry is 3 bytes: the key's length, the kind and an empty string's
            // length. With 10 bytes left, a count above 3 is refused before anything is stored.
            size_t n = in.Count(3, 1u << 20, "stored keys");
            for (size_t i = 0; i < n; ++i) {
                PlayerPrefs::Entry e;
                e.key = in.Str(1024);
                in.Place("stored key '" + e.key + "'");
                e.kind = in.U8();
                if (e.kind == 0)
                    e.intValue = static_cast<int32_t>(in.U32());
                else if (e.kind == 1)
                    e.floatValue = in.F32();
                else if (e.kind == 2)
                    e.stringValue = in.Str(kMaxPrefString);
                else
                    in.Fail("kind " + std::to_string(e.kind) + " (0 int, 1 float, 2 string)");
                // Strictly rising order also rules out a key given twice.
                if (!r.prefs.empty() && !(r.prefs.back().key < e.key)) in.Fail("keys out of order or given twice");
                r.prefs.push_back(std::move(e));
            }
        } else if (t == "SESS") {
            size_t n = in.Count(2, 1024, "session fields");
            for (size_t i = 0; i < n; ++i) {
                // Read in a statement of its own because the order in which call arguments are
                // evaluated is not fixed, and the name comes before the value in the file.
                std::string name = in.Str(128);
                r.session.emplace_back(std::move(name), in.Str(1024));
            }
        } else if (t == "FRAM") {
            uint64_t total = in.Var();
            if (total > static_cast<uint64_t>(kMaxFrames)) in.Fail("too many frames (" + std::to_string(total) + ")");
            // Hands over the whole rest of the section, so the End below has nothing left to find
            // here; ReadFrames checks for leftovers itself, down to the bit.
            ReadFrames(in, in.Bytes(in.left()), total, r);
        } else if (t == "CMDS") {
            size_t n = in.Count(2, static_cast<uint64_t>(kMaxFrames), "commands");
            for (size_t i = 0; i < n; ++i) {
                in.Place("command " + std::to_string(i + 1));
                ReplayCommand c;
                uint64_t frame = in.Var();
                // A command comes before a frame: the last may come after the last frame.
                if (frame > r.steps.size())
                    in.Fail("a command before frame " + std::to_string(frame) + ", past the last frame");
                c.frame = static_cast<int64_t>(frame);
                // Equal frames are allowed: several commands may come before one frame, and they
                // keep their order.
                if (!r.commands.empty() && c.frame < r.commands.back().frame) in.Fail("commands out of order");
                c.line = in.Str(kMaxCommandLine);
                if (c.line.empty()) in.Fail("an empty command");
                r.commands.push_back(std::move(c));
            }
        } else if (t == "SUMS") {
            // 22 bytes at least: one each for the frame and the second, and five hashes of 4.
            size_t n = in.Count(22, static_cast<uint64_t>(kMaxFrames), "checksums");
            for (size_t i = 0; i < n; ++i) {
                ReplayChecksum c;
                c.frame = static_cast<int64_t>(in.Var());
                uint64_t second = in.Var();
                // A checksum follows a frame that was played, so with 100 steps the last valid
                // number is 99, where a command may have 100. The test below zero catches numbers
                // too large for int64_t.
                if (c.frame < 0 || c.frame >= static_cast<int64_t>(r.steps.size()))
                    in.Fail("a checksum after frame " + std::to_string(c.frame) + ", past the last frame");
                if (!r.checksums.empty() && c.frame <= r.checksums.back().frame) in.Fail("checksums out of order");
                if (second > 1u << 30) in.Fail("a checksum at second " + std::to_string(second));
                c.second = static_cast<int>(second);
                for (auto& p : c.parts) p = in.U32();
                r.checksums.push_back(c);
            }
        } else if (t == "MARK") {
            size_t n = in.Count(3, 1u << 16, "marks");
            for (size_t i = 0; i < n; ++i) {
                ReplayMark m;
                m.frame = static_cast<int64_t>(in.Var());
                // The number of steps itself is allowed, for a mark made after the last frame.
                // Marks are not required to be in order.
                if (m.frame < 0 || m.frame > static_cast<int64_t>(r.steps.size()))
                    in.Fail("a mark past the last frame");
                uint8_t kind = in.U8();
                if (kind > 2) in.Fail("mark kind " + std::to_string(kind) + " (0 start, 1 complete, 2 failed)");
                m.kind = static_cast<ReplayMark::Kind>(kind);
                uint64_t level = in.Var();
                if (level > 10000) in.Fail("level " + std::to_string(level));
                m.level = static_cast<int>(level);
                r.marks.push_back(m);
            }
        } else {
            r.result = in.Str(1024);
        }
        // A section must be used up exactly; bytes left over are an error rather than skipped.
        in.End();
    }
    top.Rename("end");
    top.End();
    return r;
}

bool Replay::Load(const std::string& path, Replay& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": no such replay file";
        return false;
    }
    // Checked before reading, so that an oversized file is not loaded into memory. Decode repeats
    // the limit for callers that bring their own bytes.
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        error = path + ": " + (ec ? ec.message() : "the file is larger than any replay");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // A file that could not be opened shows up here: its stream has failed without reaching the
    // end.
    if (!in && !in.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    try {
        // `out` is assigned only once Decode has returned, so after bad data it still holds what
        // it held before.
        out = Decode(ss.str(), path);
    } catch (const ReplayError& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool Replay::Save(const std::string& path, std::string& error) const { return SaveBytes(path, Encode(), error); }

// The temporary file lies beside the target, so the rename stays within one directory. When a step
// fails the temporary is removed, and a file already at `path` has not been written to.
bool Replay::SaveBytes(const std::string& path, const std::string& bytes, std::string& error) {
    std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand so that an error in flushing the last buffered bytes shows in the test
        // below; the destructor would swallow it. The same test covers a failed open.
        out.close();
        if (!out) {
            error = "the replay " + path + " cannot be written";
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "the replay " + path + " cannot be written: " + ec.message();
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
