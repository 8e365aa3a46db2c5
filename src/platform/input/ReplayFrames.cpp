// The FRAM section's frame stream (docs/REPLAYS.md): every frame coded in bits against the one
// before it. The writer the recorder feeds frame by frame, and the strict reader.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/input/Input.h"
#include "platform/input/ReplayBytes.h"
#include "platform/input/ReplayFile.h"

using namespace replay_bytes;

namespace {

// Input parts.
enum : uint16_t {
    // Flags of the 12-bit mask that heads a frame's input: keys and scroll together give 1 + 8 =
    // 9. InputBits and ReadInput must go through the parts in the same order, as nothing in the
    // stream separates them.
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

// Below a million a float holds whole numbers exactly, so differences between such positions lose
// nothing. NaN and infinity fail the first comparison.
bool Whole(float v) { return std::fabs(v) < 1e6f && std::floor(v) == v; }

using Context = ReplayFrameContext;
using Bits = ReplayFrameWriter::Bits;

/// Exp-Golomb of order 0: n - 1 zero bits, then v + 1 in its n bits. Small numbers take few bits.
void Gamma(Bits& o, uint64_t v) {
    // For example 4 becomes 5, which is 101 in three bits, and is sent as 00101; 0 is sent as the
    // single bit 1.
    uint64_t x = v + 1;
    int n = static_cast<int>(std::bit_width(x));
    for (int i = 1; i < n; ++i) o.Bit(false);
    o.Put(x, n);
}
// Folds the sign into the lowest bit so that small numbers of either sign stay small: 0, -1, 1, -2
// become 0, 1, 2, 3.
uint64_t ZigZagOf(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t FromZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }
void Signed(Bits& o, int64_t v) { Gamma(o, ZigZagOf(v)); }
void F32Bits(Bits& o, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    o.Put(u, 32);
}
void StrBits(Bits& o, const std::string& s) {
    Gamma(o, s.size());
    for (char c : s) o.Put(static_cast<uint8_t>(c), 8);
}

/// How many low bits of a step's difference are sent as they are: about the size the last
/// differences had, so that the rest (sent in unary) is a bit or two.
int RiceBits(const Context& c) { return std::clamp(static_cast<int>(std::bit_width(c.spread16 >> 4)) - 1, 0, 24); }
// The most one bits a step's unary part may have. Sixteen of them, with no closing zero, announce
// the whole number in Gamma form instead, which bounds the cost of a sudden jump.
constexpr int kRiceEscape = 16;
// Loses a sixteenth and gains the new value, which keeps sixteen times a running mean. The cap
// stops one enormous difference from inflating the low-bit count for long afterwards.
void NoteSpread(Context& c, uint64_t v) {
    c.spread16 = c.spread16 - (c.spread16 >> 4) + std::min<uint64_t>(v, 1u << 26);
}
// Zero stands for no step yet, and the first one sets the mean outright. After 16000 (held as
// 128000) a step of 16800 gives 128000 - 16000 + 16800 = 128800, a mean of 16100.
void NoteMicros(Context& c, int64_t us) {
    c.meanMicros8 = c.meanMicros8 == 0 ? us << 3 : c.meanMicros8 - (c.meanMicros8 >> 3) + us;
}

/// A name by its number in the table, or the table's size and then the name (added to it).
void NameBits(Bits& o, Context& c, const std::string& name) {
    // A number equal to the table's size tells the reader that a new name follows. With two names
    // known, the second is sent as 010, and a new one as 011 and then its text.
    auto it = std::find(c.names.begin(), c.names.end(), name);
    Gamma(o, static_cast<uint64_t>(it - c.names.begin()));
    if (it == c.names.end()) {
        StrBits(o, name);
        c.names.push_back(name);
    }
}

/// Whole pixels as the difference from where the motion of the last two would have put it;
/// anything else as exact floats.
void PositionBits(Bits& o, Context& c, Vector2 p, bool whole) {
    if (whole) {
        // A steady motion (or none) is a single bit.
        int64_t dx = static_cast<int64_t>(p.x) - static_cast<int64_t>(c.last.x + c.lastStep.x);
        // With the last position (100, 50) and motion (4, 0), a move to (104, 50) takes one bit. A
        // move to (105, 50) sends 0, then 1 as 011 and 0 as 1: five bits.
        int64_t dy = static_cast<int64_t>(p.y) - static_cast<int64_t>(c.last.y + c.lastStep.y);
        o.Bit(dx == 0 && dy == 0);
        if (dx != 0 || dy != 0) {
            Signed(o, dx);
            Signed(o, dy);
        }
        c.lastStep = p - c.last;
    } else {
        F32Bits(o, p.x);
        F32Bits(o, p.y);
        // Clearing the motion keeps it in whole pixels, which is why InputBits need only test
        // `last` before it chooses the whole-pixel form.
        c.lastStep = Vector2(0, 0);
    }
    c.last = p;
}

/// A pad axis is a stick's whole step of 1/32767 (as SDL gives it) told from the last value of
/// that axis, or an exact float.
bool PadStep(float v, int& k) {
    // The step form is chosen only if dividing back gives an equal float, so a replayed axis does
    // not drift from the recorded one by rounding.
    k = static_cast<int>(std::lround(v * 32767.0f));
    return static_cast<float>(k) / 32767.0f == v;
}

void InputBits(Bits& o, Context& c, const InputFrame& f) {
    int parts = 0;
    // One answer for the whole frame: a single position between pixels puts the others in floats
    // too. The last position counts as well, because the differences start from it.
    bool whole = (!f.mousePosition || (Whole(f.mousePosition->x) && Whole(f.mousePosition->y))) && Whole(c.last.x) &&
                 Whole(c.last.y);
    for (auto& p : f.pointers) whole = whole && Whole(p.position.x) && Whole(p.position.y);
    // Set only when there are positions to write; otherwise the mask of a frame with keys alone
    // would depend on where the pointer last was, and would repeat less often.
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
    // Compared with the last frame that had input, not simply the frame before. The start value -1
    // matches no mask, so the first one is written out.
    o.Bit(parts == c.lastParts);
    if (parts != c.lastParts) o.Put(static_cast<uint64_t>(parts), 12);
    c.lastParts = parts;
    if (parts & kKeys) {
        // Counts go out less one, since a part that is present has at least one item. The reader
        // adds it back.
        Gamma(o, f.keys.size() - 1);
        for (auto& k : f.keys) {
            NameBits(o, c, k.name);
            o.Bit(k.down);
        }
    }
    if (parts & kMouseButtons) {
        o.Put(f.mouseDown, 3);
        o.Put(f.mouseUp, 3);
    }
    if (parts & kMousePosition) PositionBits(o, c, *f.mousePosition, parts & kWholePixels);
    if (parts & kScroll) {
        F32Bits(o, f.scroll.x);
        F32Bits(o, f.scroll.y);
    }
    if (parts & kPointers) {
        // The shape is kept apart from the positions so that a drag, with the same events each
        // frame and new places, repeats it in one bit. Events at the mouse's position need no
        // place of their own, which is why the mouse position is written earlier.
        std::vector<Context::PointerShape> shape;
        for (auto& p : f.pointers)
            shape.push_back({static_cast<int>(p.type), p.id, f.mousePosition && p.position == *f.mousePosition});
        o.Bit(shape == c.lastPointers);
        if (shape != c.lastPointers) {
            Gamma(o, shape.size() - 1);
            for (auto& s : shape) {
                o.Put(static_cast<uint64_t>(s.kind), 2);
                Gamma(o, static_cast<uint64_t>(s.id));
                o.Bit(s.atMouse);
            }
        }
        for (size_t i = 0; i < shape.size(); ++i)
            if (!shape[i].atMouse) PositionBits(o, c, f.pointers[i].position, parts & kWholePixels);
        c.lastPointers = std::move(shape);
    }
    if (parts & kEdits) {
        Gamma(o, f.edits.size() - 1);
        for (auto& e : f.edits) {
            o.Bit(e.isText);
            StrBits(o, e.text);
        }
    }
    if (parts & kPadAxes) {
        Gamma(o, f.padAxes.size() - 1);
        for (auto& [axis, v] : f.padAxes) {
            // The axis must be 0 to 5: it also indexes `padLast`, which has six entries.
            o.Put(static_cast<uint64_t>(axis), 3);
            int k = 0;
            bool step = PadStep(v, k);
            o.Bit(step);
            if (step) {
                // `padLast` moves only with the step form. A value sent as a float leaves it
                // alone, and ReadInput does the same.
                Signed(o, k - c.padLast[static_cast<size_t>(axis)]);
                c.padLast[static_cast<size_t>(axis)] = k;
            } else {
                F32Bits(o, v);
            }
        }
    }
    if (parts & kHeldAxes) {
        Gamma(o, f.heldAxes.size() - 1);
        for (auto& h : f.heldAxes) {
            NameBits(o, c, h.name);
            o.Bit(h.value.has_value());
            if (h.value) F32Bits(o, *h.value);
        }
    }
    if (parts & kDevice) o.Bit(*f.device == InputDevice::Gamepad);
    if (parts & kWindowSize) {
        // Sent less one, so both sizes must be at least 1.
        Gamma(o, static_cast<uint64_t>(f.windowSize->first - 1));
        Gamma(o, static_cast<uint64_t>(f.windowSize->second - 1));
    }
    if (parts & kSource) o.Put(static_cast<uint64_t>(*f.source), 2);
}

// Accepts 1 microsecond to 10 seconds, and only if the count divides back to exactly `dt`.
// 0.016667 passes as 16667; 1/60 rounds to the same count but does not come back equal, so it gets
// a kind of its own.
bool WholeMicros(double dt, int64_t& us) {
    double m = std::round(dt * 1e6);
    if (m < 1 || m > 1e7) return false;
    us = static_cast<int64_t>(m);
    return static_cast<double>(us) / 1e6 == dt;
}

/// One frame that is not part of a run: its time step, then its input.
void FrameBits(Bits& o, Context& c, double dt, const InputFrame* input) {
    int64_t us = 0;
    // The cheapest form that is exact wins. Add has already put a repeated step without input into
    // a run, so kind 0 here comes with input.
    const int kind = dt == c.lastDt ? 0 : WholeMicros(dt, us) ? 1 : dt == kFixedStep ? 2 : 3;
    // A frame shaped like the one before (a window's: input and a new step in microseconds) is
    // told by one bit; runs of frames without input on the same step are runs.
    const bool like = kind == c.lastStepKind && (input != nullptr) == c.lastHadInput;
    o.Bit(like);
    if (!like) {
        // The second zero tells a frame written out in full (00) from a run (01); a first bit of 1
        // is a frame like the last.
        o.Bit(false);
        o.Bit(input != nullptr);
        // No code is the start of another, so the reader can decide bit by bit: 0, 10, 110, 111.
        static constexpr uint64_t kCodes[] = {0b0, 0b10, 0b110, 0b111};
        static constexpr int kLengths[] = {1, 2, 3, 3};
        o.Put(kCodes[kind], kLengths[kind]);
    }
    c.lastStepKind = kind;
    c.lastHadInput = input != nullptr;
    if (kind == 0) {
    } else if (kind == 1) {
        // The difference from the mean, split into a unary quotient and `k` low bits. If
        // `spread16` is 1600, the mean difference is 100 and `k` is 6: a `v` of 130 has quotient 2
        // and goes out as 110, then 000010.
        uint64_t v = ZigZagOf(us - (c.meanMicros8 >> 3));
        int k = RiceBits(c);
        uint64_t q = v >> k;
        if (q < kRiceEscape) {
            for (uint64_t i = 0; i < q; ++i) o.Bit(true);
            o.Bit(false);
            // Put takes only the lowest `k` bits, so `v` needs no masking; the rest is already in
            // the quotient.
            o.Put(v, k);
        } else {
            for (int i = 0; i < kRiceEscape; ++i) o.Bit(true);
            Gamma(o, v);
        }
        // Both means are updated after they were used. The reader has only the old ones when it
        // decodes this step, so moving these calls up would put the two out of step.
        NoteSpread(c, v);
        NoteMicros(c, us);
    } else if (kind == 3) {
        uint64_t u;
        std::memcpy(&u, &dt, 8);
        // The double's exact bits, for a step that no shorter form can give back.
        o.Put(u, 64);
    }
    c.lastDt = dt;
    if (input) InputBits(o, c, *input);
}

// A run of 300 frames takes 19 bits: 2 to announce it and 17 for 299. An empty run writes nothing,
// so callers need not check.
void RunBits(Bits& o, int64_t run) {
    if (run == 0) return;
    o.Put(0b01, 2);
    Gamma(o, static_cast<uint64_t>(run - 1));
}

/// A bounds-checked reader of the frames' bits: running past the section is a truncated file.
class BitIn {
public:
    explicit BitIn(In& in, std::string_view bits) : in_(in), b_(bits) {}
    In& in() { return in_; }
    bool Bit() {
        if (pos_ >= b_.size() * 8) in_.Fail("the file ends early (truncated)");
        // Bits fill a byte from its lowest end, as Bits::Bit lays them down.
        bool v = (static_cast<uint8_t>(b_[pos_ >> 3]) >> (pos_ & 7)) & 1;
        ++pos_;
        return v;
    }
    uint64_t Get(int n) {
        uint64_t v = 0;
        // Highest bit first, the order in which Put sends them.
        for (int i = 0; i < n; ++i) v = (v << 1) | (Bit() ? 1 : 0);
        return v;
    }
    uint64_t Gamma(uint64_t max, const char* what) {
        // The one bit that ends the zeros is itself the top bit of the number plus one. 00101 has
        // two zeros, so two more bits are read: 4 + 1 - 1 = 4. Stopping at 62 zeros keeps the
        // shift within 64 bits.
        int zeros = 0;
        while (!Bit())
            if (++zeros > 62) in_.Fail("a number is too large");
        uint64_t v = ((1ull << zeros) | Get(zeros)) - 1;
        if (v > max) in_.Fail(std::string(what) + " " + std::to_string(v) + " is past " + std::to_string(max));
        return v;
    }
    /// A count of items that take at least `each` bits apiece, from 1.
    size_t Count(size_t each, uint64_t max, const char* what) {
        uint64_t n = Gamma(max, what) + 1;
        // Measured against the bits that remain, so a damaged count cannot make the caller set
        // aside more items than the section could hold.
        if (n > (b_.size() * 8 - pos_) / each)
            in_.Fail(std::string("the file ends before its ") + what + " (truncated)");
        return static_cast<size_t>(n);
    }
    // `max` limits the folded code, not the number itself: 4'000'000 allows 2'000'000 either way.
    int64_t Signed(uint64_t max, const char* what) { return FromZigZag(Gamma(max, what)); }
    float F32() {
        auto u = static_cast<uint32_t>(Get(32));
        float f;
        std::memcpy(&f, &u, 4);
        if (!std::isfinite(f)) in_.Fail("a number is not finite");
        return f;
    }
    std::string Str(size_t max) {
        uint64_t n = Gamma(max, "a text of bytes");
        if (n > (b_.size() * 8 - pos_) / 8) in_.Fail("the file ends early (truncated)");
        std::string s;
        for (uint64_t i = 0; i < n; ++i) s.push_back(static_cast<char>(Get(8)));
        return s;
    }
    /// What is left after the last frame: the zero bits that fill its byte, nothing more.
    void End() {
        // Eight or more unread bits mean at least one whole byte too many, since padding never
        // fills a byte.
        if ((b_.size() * 8 - pos_) >= 8) in_.Fail(std::to_string(b_.size() - (pos_ + 7) / 8) + " bytes are left over");
        while (pos_ < b_.size() * 8)
            if (Bit()) in_.Fail("the bits after the last frame are not zero");
    }

private:
    In& in_;
    std::string_view b_;
    size_t pos_ = 0;
};

constexpr size_t kMaxNames = 4096;

std::string ReadName(BitIn& in, Context& c) {
    // The table's size is a valid number here and means a new name, which is added at the end just
    // as NameBits adds it.
    uint64_t i = in.Gamma(c.names.size(), "name number");
    if (i < c.names.size()) return c.names[i];
    if (c.names.size() >= kMaxNames) in.in().Fail("more than " + std::to_string(kMaxNames) + " names");
    std::string name = in.Str(64);
    if (name.empty()) in.in().Fail("a key or axis has no name");
    c.names.push_back(name);
    return name;
}

Vector2 ReadPosition(BitIn& in, Context& c, bool whole) {
    Vector2 p;
    if (whole) {
        int64_t dx = 0, dy = 0;
        if (!in.Bit()) {
            dx = in.Signed(4'000'000, "a pointer's move of");
            dy = in.Signed(4'000'000, "a pointer's move of");
            // The writer uses the single bit for this case; refusing the long form leaves one way
            // to write a motion.
            if (dx == 0 && dy == 0) in.in().Fail("a steady motion written out in full");
        }
        p = Vector2(c.last.x + c.lastStep.x + static_cast<float>(dx), c.last.y + c.lastStep.y + static_cast<float>(dy));
        if (!Whole(p.x) || !Whole(p.y)) in.in().Fail("a position past any window");
        c.lastStep = p - c.last;
    } else {
        // Read before the constructor call, whose arguments could otherwise be read in either
        // order and swap x and y.
        float x = in.F32();
        p = Vector2(x, in.F32());
        c.lastStep = Vector2(0, 0);
    }
    c.last = p;
    return p;
}

InputFrame ReadInput(BitIn& in, Context& c) {
    InputFrame f;
    int parts = c.lastParts;
    if (!in.Bit()) {
        parts = static_cast<int>(in.Get(12));
    } else if (parts < 0) {
        in.in().Fail("the same input parts as a frame before the first");
    }
    // The mask must name at least one real part; the whole-pixel flag alone carries no input.
    if ((parts & ~kWholePixels) == 0) in.in().Fail("unknown input parts " + std::to_string(parts));
    c.lastParts = parts;
    const bool whole = parts & kWholePixels;
    // InputBits does not choose whole pixels after such a position, so this can only be damaged
    // data.
    if (whole && (!Whole(c.last.x) || !Whole(c.last.y)))
        in.in().Fail("whole-pixel positions after a position between pixels");
    if (parts & kKeys) {
        // Two bits at least for a key: the shortest name number and the down flag.
        size_t n = in.Count(2, 4095, "keys");
        for (size_t i = 0; i < n; ++i) {
            std::string name = ReadName(in, c);
            f.keys.push_back({std::move(name), in.Bit()});
        }
    }
    if (parts & kMouseButtons) {
        f.mouseDown = static_cast<unsigned char>(in.Get(3));
        f.mouseUp = static_cast<unsigned char>(in.Get(3));
    }
    if (parts & kMousePosition) f.mousePosition = ReadPosition(in, c, whole);
    if (parts & kScroll) {
        f.scroll.x = in.F32();
        f.scroll.y = in.F32();
    }
    if (parts & kPointers) {
        // Starts as the last shape, so a repeated one needs no further reading; a new one is
        // resized and then overwritten field by field.
        std::vector<Context::PointerShape> shape = c.lastPointers;
        if (!in.Bit()) {
            shape.resize(in.Count(4, 4095, "pointer events"));
            for (auto& s : shape) {
                s.kind = static_cast<int>(in.Get(2));
                if (s.kind > 2) in.in().Fail("pointer event kind 3 (0 down, 1 move, 2 up)");
                s.id = static_cast<int>(in.Gamma(1000, "pointer"));
                s.atMouse = in.Bit();
            }
        } else if (shape.empty()) {
            in.in().Fail("the same pointer events as a frame before the first");
        }
        for (auto& s : shape) {
            // Needed for a repeated shape too: it may point at the mouse while this frame's mask
            // has no mouse position.
            if (s.atMouse && !f.mousePosition)
                in.in().Fail("a pointer event at the mouse's position in a frame without one");
            Vector2 p = s.atMouse ? *f.mousePosition : ReadPosition(in, c, whole);
            f.pointers.push_back({static_cast<PointerEventType>(s.kind), s.id, p});
        }
        c.lastPointers = std::move(shape);
    }
    if (parts & kEdits) {
        size_t n = in.Count(2, 4095, "typed texts");
        for (size_t i = 0; i < n; ++i) {
            bool isText = in.Bit();
            f.edits.push_back({isText, in.Str(256)});
        }
    }
    if (parts & kPadAxes) {
        size_t n = in.Count(5, 63, "pad axes");
        for (size_t i = 0; i < n; ++i) {
            int axis = static_cast<int>(in.Get(3));
            if (axis >= 6) in.in().Fail("pad axis " + std::to_string(axis) + " (0 to 5)");
            float v = 0;
            if (in.Bit()) {
                int& last = c.padLast[static_cast<size_t>(axis)];
                // Added up in 64 bits and checked before it is stored, so `padLast` stays within
                // -32767 to 32767.
                int64_t k = last + in.Signed(65534, "a pad axis step of");
                if (k < -32767 || k > 32767) in.in().Fail("a pad axis outside -1..1");
                last = static_cast<int>(k);
                v = static_cast<float>(k) / 32767.0f;
            } else {
                v = in.F32();
                if (v < -1 || v > 1) in.in().Fail("a pad axis at " + std::to_string(v) + " is outside -1..1");
            }
            f.padAxes.emplace_back(axis, v);
        }
    }
    if (parts & kHeldAxes) {
        size_t n = in.Count(2, 63, "held axes");
        for (size_t i = 0; i < n; ++i) {
            InputFrame::HeldAxis h;
            h.name = ReadName(in, c);
            if (in.Bit()) h.value = in.F32();
            f.heldAxes.push_back(std::move(h));
        }
    }
    if (parts & kDevice) f.device = in.Bit() ? InputDevice::Gamepad : InputDevice::Keyboard;
    if (parts & kWindowSize) {
        uint64_t w = in.Gamma(kMaxWindow - 1, "a window width of") + 1;
        uint64_t h = in.Gamma(kMaxWindow - 1, "a window height of") + 1;
        f.windowSize = std::pair(static_cast<int>(w), static_cast<int>(h));
    }
    if (parts & kSource) {
        auto v = in.Get(2);
        if (v > 2) in.in().Fail("control kind 3 (0 touch, 1 keyboard, 2 pad)");
        f.source = static_cast<InputSource>(v);
    }
    return f;
}

void CheckStep(In& in, double dt) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(dt > 0 && dt <= 10)) in.Fail("a time step of " + std::to_string(dt) + " s (0 to 10)");
}

}

namespace replay_bytes {
/// The FRAM payload after its frame count.
void ReadFrames(In& in, std::string_view bits, uint64_t total, Replay& r) {
    BitIn b(in, bits);
    Context c;
    while (r.steps.size() < total) {
        // The next frame's number is the count of steps so far, so `r.steps` must be empty when
        // the reading starts.
        int64_t frame = static_cast<int64_t>(r.steps.size());
        in.Place("frame " + std::to_string(frame));
        bool hasInput = false;
        int kind = 0;
        // The opening bits choose: 1 repeats the last coded frame's shape, 01 is a run, 00 is
        // written out in full.
        if (b.Bit()) {
            if (c.lastStepKind < 0) in.Fail("the first frame is told as like the one before it");
            hasInput = c.lastHadInput;
            kind = c.lastStepKind;
        } else if (b.Bit()) {
            // With 100 frames in all and 40 read, the code may be at most 59, which adds 60 steps
            // and ends exactly at 100.
            uint64_t more = b.Gamma(total - r.steps.size() - 1, "a run of frames past the last frame:");
            if (c.lastDt < 0) in.Fail("a run of frames before any time step");
            r.steps.insert(r.steps.end(), static_cast<size_t>(more + 1), c.lastDt);
            // A run leaves the last shape as it was, as Add does, so a later "like" refers to the
            // last frame coded on its own.
            continue;
        } else {
            hasInput = b.Bit();
            kind = !b.Bit() ? 0 : !b.Bit() ? 1 : !b.Bit() ? 2 : 3;
        }
        if (kind == 0 && c.lastDt < 0) in.Fail("the first frame has no time step");
        // The writer puts such a frame into a run, so this form is refused.
        if (kind == 0 && !hasInput) in.Fail("a frame without input on the last step, outside a run");
        c.lastStepKind = kind;
        c.lastHadInput = hasInput;
        double dt = c.lastDt;
        if (kind == 1) {
            int k = RiceBits(c);
            // The limit is tested before the bit is read: after sixteen ones the next bit already
            // belongs to the Gamma code.
            uint64_t q = 0;
            while (q < kRiceEscape && b.Bit()) ++q;
            // Puts the two halves together: quotient 2 with `k` = 6 and low bits 2 gives 2 * 64 +
            // 2 = 130.
            uint64_t v = q < kRiceEscape ? (q << k) | b.Get(k) : b.Gamma(1ull << 40, "a time step code");
            int64_t us = (c.meanMicros8 >> 3) + FromZigZag(v);
            if (us < 1 || us > 10'000'000)
                in.Fail("a time step of " + std::to_string(us) + " microseconds (up to 10 s)");
            NoteSpread(c, v);
            NoteMicros(c, us);
            dt = static_cast<double>(us) / 1e6;
        } else if (kind == 2) {
            dt = kFixedStep;
        } else if (kind == 3) {
            uint64_t u = b.Get(64);
            std::memcpy(&dt, &u, 8);
            if (!std::isfinite(dt)) in.Fail("a number is not finite");
        }
        CheckStep(in, dt);
        c.lastDt = dt;
        r.steps.push_back(dt);
        if (hasInput) {
            InputFrame f = ReadInput(b, c);
            // Add treats empty input as none, so a frame flagged as having input must hold
            // something; mouse buttons with no bit set would end up here.
            if (f.Empty()) in.Fail("a frame with input that holds none");
            r.inputs[frame] = std::move(f);
        }
    }
    in.Place("after the last frame");
    b.End();
}
}

void ReplayFrameWriter::Bits::Bit(bool b) {
    // A fresh byte starts out as zero, so the unused bits of the last one stay zero, as BitIn::End
    // requires.
    if ((count & 7) == 0) bytes.push_back(0);
    if (b) bytes.back() = static_cast<char>(static_cast<uint8_t>(bytes.back()) | (1u << (count & 7)));
    ++count;
}

void ReplayFrameWriter::Bits::Put(uint64_t v, int n) {
    // Highest bit first, so that a prefix code or a Gamma number shows its leading bits to the
    // reader first. Put(0b110, 3) in a new byte sets its two lowest bits, giving 3.
    for (int i = n - 1; i >= 0; --i) Bit((v >> i) & 1);
}

// Frames without input on an unchanged step are only counted. The count is written when a
// different frame arrives, so it has to go out before that frame's own bits.
void ReplayFrameWriter::Add(double dt, const InputFrame* input) {
    ++frames_;
    bool hasInput = input && !input->Empty();
    // The last step starts at -1, which no valid step equals, so the first frame is coded on its
    // own.
    if (!hasInput && dt == context_.lastDt) {
        ++run_;
        return;
    }
    RunBits(bits_, run_);
    run_ = 0;
    FrameBits(bits_, context_, dt, hasInput ? input : nullptr);
}

std::string ReplayFrameWriter::Payload() const {
    Out o;
    o.Var(static_cast<uint64_t>(frames_));
    // Works on a copy so that an open run can be closed in the payload while the writer goes on
    // counting it. Payload may therefore be called at any frame, and again later.
    Bits b = bits_;
    RunBits(b, run_);
    o.b += b.bytes;
    return o.b;
}
