#pragma once
// The byte layer the replay file's sections and its frame stream share: a little-endian writer,
// a bounds-checked reader that names where it failed, and the limits both keep. Only the two
// replay sources include it.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/input/ReplayFile.h"

namespace replay_bytes {

constexpr double kFixedStep = 1.0 / 60.0;
/// Six hours at 240 frames a second: more than any run, few enough to hold.
constexpr int64_t kMaxFrames = 6LL * 3600 * 240;
constexpr size_t kMaxFileBytes = 256u << 20;
constexpr size_t kMaxName = 4096;
constexpr size_t kMaxPrefString = 1u << 20;
constexpr int kMaxWindow = 16384;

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

/// Reads the FRAM section's frame stream (after its frame count) into `r.steps` and `r.inputs`.
void ReadFrames(In& in, std::string_view bits, uint64_t total, Replay& r);
}
