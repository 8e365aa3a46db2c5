#include "platform/input/ReplayFile.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/input/Input.h"

namespace {

constexpr char kMagic[8] = {'S', 'G', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr double kFixedStep = 1.0 / 60.0;
/// Six hours at 240 frames a second: more than any run, few enough to hold.
constexpr int64_t kMaxFrames = 6LL * 3600 * 240;
constexpr size_t kMaxFileBytes = 256u << 20;
constexpr size_t kMaxName = 4096;
constexpr size_t kMaxPrefString = 1u << 20;
constexpr int kMaxWindow = 16384;

// Frame record tags.
constexpr uint8_t kDtSame = 0, kDtFixed = 1, kDtMicros = 2, kDtRaw = 3, kDtMask = 3;
constexpr uint8_t kHasInput = 4;
constexpr uint8_t kRun = 8;

// Input parts.
enum : uint16_t {
    kKeys = 1 << 0,
    kMouseButtons = 1 << 1,
    kMousePosition = 1 << 2,
    kScroll = 1 << 3,
    kPointers = 1 << 4,
    kEdits = 1 << 5,
    kPadAxes = 1 << 6,
    kHeldAxes = 1 << 7,
    kDevice = 1 << 8,
    kWindowSize = 1 << 9,
    /// Every position of the frame is in whole pixels, written as the step from the last one.
    kWholePixels = 1 << 10,
    kSource = 1 << 11,
    kAllParts = (1 << 12) - 1,
};

struct Out {
    std::string b;
    void U8(uint8_t v) { b.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Var(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    void ZigZag(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void F64(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        U64(u);
    }
    void Str(const std::string& s) {
        Var(s.size());
        b += s;
    }
    void Section(const char tag[4], const std::string& payload) {
        b.append(tag, 4);
        U32(static_cast<uint32_t>(payload.size()));
        b += payload;
    }
};

/// A bounds-checked cursor: every read names the place it failed at.
class In {
public:
    In(std::string_view bytes, const std::string& file, std::string place)
        : b_(bytes), file_(file), base_(place), place_(std::move(place)) {}
    [[noreturn]] void Fail(const std::string& what) const { throw ReplayError(file_ + ": " + place_ + ": " + what); }
    /// Where in the section the next reads are ("frame 12").
    void Place(const std::string& p) { place_ = base_ + ": " + p; }
    void Rename(const std::string& p) { base_ = place_ = p; }
    size_t left() const { return b_.size() - pos_; }
    bool done() const { return pos_ == b_.size(); }
    std::string_view Bytes(size_t n) {
        if (n > left()) Fail("the file ends early (truncated)");
        std::string_view v = b_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    uint8_t U8() { return static_cast<uint8_t>(Bytes(1)[0]); }
    uint16_t U16() {
        auto v = Bytes(2);
        return static_cast<uint16_t>(static_cast<uint8_t>(v[0]) | static_cast<uint8_t>(v[1]) << 8);
    }
    uint32_t U32() {
        auto v = Bytes(4);
        uint32_t r = 0;
        for (int i = 0; i < 4; ++i) r |= static_cast<uint32_t>(static_cast<uint8_t>(v[i])) << (8 * i);
        return r;
    }
    uint64_t U64() {
        auto v = Bytes(8);
        uint64_t r = 0;
        for (int i = 0; i < 8; ++i) r |= static_cast<uint64_t>(static_cast<uint8_t>(v[i])) << (8 * i);
        return r;
    }
    uint64_t Var() {
        uint64_t r = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t c = U8();
            if (shift == 63 && c > 1) Fail("a number is too large");
            r |= static_cast<uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80)) return r;
        }
        Fail("a number is too large");
    }
    int64_t ZigZag() {
        uint64_t v = Var();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    /// A count of items that take at least `each` bytes apiece: no count can ask for more than
    /// the file holds.
    size_t Count(size_t each, uint64_t max, const char* what) {
        uint64_t n = Var();
        if (n > max) Fail(std::string("too many ") + what + " (" + std::to_string(n) + ")");
        if (n > left() / each) Fail(std::string("the file ends before its ") + what + " (truncated)");
        return static_cast<size_t>(n);
    }
    float F32() {
        uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, 4);
        if (!std::isfinite(f)) Fail("a number is not finite");
        return f;
    }
    double F64() {
        uint64_t u = U64();
        double d;
        std::memcpy(&d, &u, 8);
        if (!std::isfinite(d)) Fail("a number is not finite");
        return d;
    }
    std::string Str(size_t max = kMaxName) {
        uint64_t n = Var();
        if (n > max) Fail("a text is too long (" + std::to_string(n) + " bytes)");
        return std::string(Bytes(static_cast<size_t>(n)));
    }
    bool Bool() {
        uint8_t v = U8();
        if (v > 1) Fail("a flag is " + std::to_string(v) + ", not 0 or 1");
        return v == 1;
    }
    void End() {
        if (!done()) Fail(std::to_string(left()) + " bytes are left over");
    }

private:
    std::string_view b_;
    size_t pos_ = 0;
    const std::string& file_;
    std::string base_, place_;
};

bool Whole(float v) { return std::fabs(v) < 1e6f && std::floor(v) == v; }

/// Mouse and finger positions: whole pixels (a mouse's, always) as small steps from the last
/// position written, anything else as exact floats. `last` carries over from frame to frame.
void EncodePosition(Out& o, Vector2 p, bool whole, Vector2& last) {
    if (whole) {
        o.ZigZag(static_cast<int64_t>(p.x) - static_cast<int64_t>(last.x));
        o.ZigZag(static_cast<int64_t>(p.y) - static_cast<int64_t>(last.y));
    } else {
        o.F32(p.x);
        o.F32(p.y);
    }
    last = p;
}

void EncodeInput(Out& o, const InputFrame& f, Vector2& last) {
    uint16_t parts = 0;
    bool whole = (!f.mousePosition || (Whole(f.mousePosition->x) && Whole(f.mousePosition->y))) && Whole(last.x) &&
                 Whole(last.y);
    for (auto& p : f.pointers) whole = whole && Whole(p.position.x) && Whole(p.position.y);
    if (whole && (f.mousePosition || !f.pointers.empty())) parts |= kWholePixels;
    if (!f.keys.empty()) parts |= kKeys;
    if (f.mouseDown || f.mouseUp) parts |= kMouseButtons;
    if (f.mousePosition) parts |= kMousePosition;
    if (f.scroll.x != 0 || f.scroll.y != 0) parts |= kScroll;
    if (!f.pointers.empty()) parts |= kPointers;
    if (!f.edits.empty()) parts |= kEdits;
    if (!f.padAxes.empty()) parts |= kPadAxes;
    if (!f.heldAxes.empty()) parts |= kHeldAxes;
    if (f.device) parts |= kDevice;
    if (f.windowSize) parts |= kWindowSize;
    if (f.source) parts |= kSource;
    o.U16(parts);
    if (parts & kKeys) {
        o.Var(f.keys.size());
        for (auto& k : f.keys) {
            o.Str(k.name);
            o.U8(k.down ? 1 : 0);
        }
    }
    if (parts & kMouseButtons) {
        o.U8(f.mouseDown);
        o.U8(f.mouseUp);
    }
    if (parts & kMousePosition) EncodePosition(o, *f.mousePosition, parts & kWholePixels, last);
    if (parts & kScroll) {
        o.F32(f.scroll.x);
        o.F32(f.scroll.y);
    }
    if (parts & kPointers) {
        o.Var(f.pointers.size());
        for (auto& p : f.pointers) {
            o.U8(static_cast<uint8_t>(p.type));
            o.Var(static_cast<uint64_t>(p.id));
            EncodePosition(o, p.position, parts & kWholePixels, last);
        }
    }
    if (parts & kEdits) {
        o.Var(f.edits.size());
        for (auto& e : f.edits) {
            o.U8(e.isText ? 1 : 0);
            o.Str(e.text);
        }
    }
    if (parts & kPadAxes) {
        o.Var(f.padAxes.size());
        for (auto& [axis, v] : f.padAxes) {
            o.U8(static_cast<uint8_t>(axis));
            o.F32(v);
        }
    }
    if (parts & kHeldAxes) {
        o.Var(f.heldAxes.size());
        for (auto& h : f.heldAxes) {
            o.Str(h.name);
            o.U8(h.value ? 1 : 0);
            if (h.value) o.F32(*h.value);
        }
    }
    if (parts & kDevice) o.U8(*f.device == InputDevice::Gamepad ? 1 : 0);
    if (parts & kWindowSize) {
        o.Var(static_cast<uint64_t>(f.windowSize->first));
        o.Var(static_cast<uint64_t>(f.windowSize->second));
    }
    if (parts & kSource) o.U8(static_cast<uint8_t>(*f.source));
}

Vector2 DecodePosition(In& in, bool whole, Vector2& last) {
    Vector2 p;
    if (whole) {
        int64_t dx = in.ZigZag(), dy = in.ZigZag();
        if (std::llabs(dx) > 1000000 || std::llabs(dy) > 1000000) in.Fail("a pointer moved past any window");
        p = Vector2(last.x + static_cast<float>(dx), last.y + static_cast<float>(dy));
        if (!Whole(p.x) || !Whole(p.y)) in.Fail("a position past any window");
    } else {
        float x = in.F32();
        p = Vector2(x, in.F32());
    }
    last = p;
    return p;
}

InputFrame DecodeInput(In& in, Vector2& last) {
    InputFrame f;
    uint16_t parts = in.U16();
    if ((parts & ~kWholePixels) == 0 || (parts & ~kAllParts)) in.Fail("unknown input parts " + std::to_string(parts));
    const bool whole = parts & kWholePixels;
    if (whole && !Whole(last.x)) in.Fail("whole-pixel positions after a position between pixels");
    if (parts & kKeys) {
        size_t n = in.Count(2, 4096, "keys");
        for (size_t i = 0; i < n; ++i) {
            std::string name = in.Str(64);
            if (name.empty()) in.Fail("a key has no name");
            f.keys.push_back({std::move(name), in.Bool()});
        }
    }
    if (parts & kMouseButtons) {
        f.mouseDown = in.U8();
        f.mouseUp = in.U8();
        if ((f.mouseDown | f.mouseUp) > 7) in.Fail("a mouse button past the third");
    }
    if (parts & kMousePosition) f.mousePosition = DecodePosition(in, whole, last);
    if (parts & kScroll) {
        f.scroll.x = in.F32();
        f.scroll.y = in.F32();
    }
    if (parts & kPointers) {
        size_t n = in.Count(4, 4096, "pointer events");
        for (size_t i = 0; i < n; ++i) {
            uint8_t type = in.U8();
            if (type > 2) in.Fail("pointer event kind " + std::to_string(type) + " (0 down, 1 move, 2 up)");
            uint64_t id = in.Var();
            if (id > 1000) in.Fail("pointer " + std::to_string(id) + " is past the last finger");
            Vector2 p = DecodePosition(in, whole, last);
            f.pointers.push_back({static_cast<PointerEventType>(type), static_cast<int>(id), p});
        }
    }
    if (parts & kEdits) {
        size_t n = in.Count(2, 4096, "typed texts");
        for (size_t i = 0; i < n; ++i) {
            bool isText = in.Bool();
            f.edits.push_back({isText, in.Str(256)});
        }
    }
    if (parts & kPadAxes) {
        size_t n = in.Count(5, 64, "pad axes");
        for (size_t i = 0; i < n; ++i) {
            int axis = in.U8();
            if (axis >= 6) in.Fail("pad axis " + std::to_string(axis) + " (0 to 5)");
            float v = in.F32();
            if (v < -1 || v > 1) in.Fail("a pad axis at " + std::to_string(v) + " is outside -1..1");
            f.padAxes.emplace_back(axis, v);
        }
    }
    if (parts & kHeldAxes) {
        size_t n = in.Count(2, 64, "held axes");
        for (size_t i = 0; i < n; ++i) {
            InputFrame::HeldAxis h;
            h.name = in.Str(64);
            if (in.Bool()) h.value = in.F32();
            f.heldAxes.push_back(std::move(h));
        }
    }
    if (parts & kDevice) {
        uint8_t d = in.U8();
        if (d > 1) in.Fail("device " + std::to_string(d) + " (0 keyboard, 1 gamepad)");
        f.device = d ? InputDevice::Gamepad : InputDevice::Keyboard;
    }
    if (parts & kWindowSize) {
        uint64_t w = in.Var();
        uint64_t h = in.Var();
        if (w < 1 || h < 1 || w > kMaxWindow || h > kMaxWindow)
            in.Fail("a window of " + std::to_string(w) + "x" + std::to_string(h));
        f.windowSize = std::pair(static_cast<int>(w), static_cast<int>(h));
    }
    if (parts & kSource) {
        uint8_t v = in.U8();
        if (v > 2) in.Fail("control kind " + std::to_string(v) + " (0 touch, 1 keyboard, 2 pad)");
        f.source = static_cast<InputSource>(v);
    }
    return f;
}

bool WholeMicros(double dt, int64_t& us) {
    double m = std::round(dt * 1e6);
    if (m < 1 || m > 1e7) return false;
    us = static_cast<int64_t>(m);
    return static_cast<double>(us) / 1e6 == dt;
}

void CheckStep(In& in, double dt) {
    if (!(dt > 0 && dt <= 10)) in.Fail("a time step of " + std::to_string(dt) + " s (0 to 10)");
}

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
    return "?";
}

double Replay::Duration() const {
    double t = 0;
    for (double s : steps) t += s;
    return t;
}

void ReplayFrameWriter::FlushRun() {
    if (run_ == 0) return;
    Out o;
    if (run_ == 1) {
        o.U8(kDtSame);
    } else {
        o.U8(kRun);
        o.Var(static_cast<uint64_t>(run_ - 1));
    }
    bytes_ += o.b;
    run_ = 0;
}

void ReplayFrameWriter::Add(double dt, const InputFrame* input) {
    ++frames_;
    bool hasInput = input && !input->Empty();
    if (!hasInput && dt == lastDt_) {
        ++run_;
        return;
    }
    FlushRun();
    Out o;
    uint8_t tag = hasInput ? kHasInput : 0;
    int64_t us = 0;
    if (dt == lastDt_) {
        tag |= kDtSame;
        o.U8(tag);
    } else if (dt == kFixedStep) {
        o.U8(tag | kDtFixed);
    } else if (WholeMicros(dt, us)) {
        o.U8(tag | kDtMicros);
        o.ZigZag(us - lastMicros_);
        lastMicros_ = us;
    } else {
        o.U8(tag | kDtRaw);
        o.F64(dt);
    }
    lastDt_ = dt;
    if (hasInput) EncodeInput(o, *input, lastPosition_);
    bytes_ += o.b;
}

std::string ReplayFrameWriter::Payload() const {
    Out o;
    o.Var(static_cast<uint64_t>(frames_));
    o.b += bytes_;
    if (run_ == 1) {
        o.U8(kDtSame);
    } else if (run_ > 1) {
        o.U8(kRun);
        o.Var(static_cast<uint64_t>(run_ - 1));
    }
    return o.b;
}

std::string EncodeReplay(const Replay& r, const ReplayFrameWriter& frames) {
    Out o;
    o.b.append(kMagic, 8);
    o.U16(Replay::kFormatVersion);

    Out info;
    info.Str(r.gameVersion);
    info.Str(r.dataVersion);
    info.U64(r.seed);
    info.U64(static_cast<uint64_t>(r.clockTicks));
    info.Var(static_cast<uint64_t>(r.width));
    info.Var(static_cast<uint64_t>(r.height));
    info.Str(r.name);
    o.Section("INFO", info.b);

    Out prefs;
    prefs.Var(r.prefs.size());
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
        auto it = inputs.find(static_cast<int64_t>(i));
        w.Add(steps[i], it == inputs.end() ? nullptr : &it->second);
    }
    return EncodeReplay(*this, w);
}

Replay Replay::Decode(std::string_view bytes, const std::string& file) {
    In top(bytes, file, "header");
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
        In in(top.Bytes(length), file, std::string("section ") + tag);
        std::string t = tag;
        if (t == "INFO") {
            r.gameVersion = in.Str(64);
            r.dataVersion = in.Str(64);
            r.seed = in.U64();
            r.clockTicks = static_cast<int64_t>(in.U64());
            uint64_t w = in.Var(), h = in.Var();
            if (w < 1 || h < 1 || w > kMaxWindow || h > kMaxWindow)
                in.Fail("a screen of " + std::to_string(w) + "x" + std::to_string(h));
            r.width = static_cast<int>(w);
            r.height = static_cast<int>(h);
            r.name = in.Str(256);
        } else if (t == "PREF") {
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
                if (!r.prefs.empty() && !(r.prefs.back().key < e.key)) in.Fail("keys out of order or given twice");
                r.prefs.push_back(std::move(e));
            }
        } else if (t == "SESS") {
            size_t n = in.Count(2, 1024, "session fields");
            for (size_t i = 0; i < n; ++i) {
                std::string name = in.Str(128);
                r.session.emplace_back(std::move(name), in.Str(1024));
            }
        } else if (t == "FRAM") {
            uint64_t total = in.Var();
            if (total > static_cast<uint64_t>(kMaxFrames)) in.Fail("too many frames (" + std::to_string(total) + ")");
            double lastDt = -1;
            int64_t lastMicros = 0;
            Vector2 lastPosition(0, 0);
            while (r.steps.size() < total) {
                int64_t frame = static_cast<int64_t>(r.steps.size());
                in.Place("frame " + std::to_string(frame));
                uint8_t tag = in.U8();
                if (tag == kRun) {
                    uint64_t more = in.Var();
                    if (lastDt < 0) in.Fail("a run of frames before any time step");
                    if (more >= total - r.steps.size()) in.Fail("a run of frames past the last frame");
                    r.steps.insert(r.steps.end(), static_cast<size_t>(more + 1), lastDt);
                    continue;
                }
                if (tag & ~(kDtMask | kHasInput)) in.Fail("unknown frame kind " + std::to_string(tag));
                double dt = 0;
                switch (tag & kDtMask) {
                    case kDtSame:
                        if (lastDt < 0) in.Fail("the first frame has no time step");
                        dt = lastDt;
                        break;
                    case kDtFixed:
                        dt = kFixedStep;
                        break;
                    case kDtMicros: {
                        int64_t delta = in.ZigZag();
                        if (delta > 10'000'000 || delta < -10'000'000) in.Fail("a time step of over 10 s");
                        lastMicros += delta;
                        dt = static_cast<double>(lastMicros) / 1e6;
                        break;
                    }
                    default:
                        dt = in.F64();
                        break;
                }
                CheckStep(in, dt);
                lastDt = dt;
                r.steps.push_back(dt);
                if (tag & kHasInput) r.inputs[frame] = DecodeInput(in, lastPosition);
            }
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
                if (!r.commands.empty() && c.frame < r.commands.back().frame) in.Fail("commands out of order");
                c.line = in.Str(kMaxCommandLine);
                if (c.line.empty()) in.Fail("an empty command");
                r.commands.push_back(std::move(c));
            }
        } else if (t == "SUMS") {
            size_t n = in.Count(22, static_cast<uint64_t>(kMaxFrames), "checksums");
            for (size_t i = 0; i < n; ++i) {
                ReplayChecksum c;
                c.frame = static_cast<int64_t>(in.Var());
                uint64_t second = in.Var();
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
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        error = path + ": " + (ec ? ec.message() : "the file is larger than any replay");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    try {
        out = Decode(ss.str(), path);
    } catch (const ReplayError& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool Replay::Save(const std::string& path, std::string& error) const { return SaveBytes(path, Encode(), error); }

bool Replay::SaveBytes(const std::string& path, const std::string& bytes, std::string& error) {
    std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
