#pragma once
#include <cstdint>
#include <optional>
#include <string>

/// A length of time in ticks of 100 ns, with the standard text form "[-][d.]hh:mm:ss[.fffffff]".
struct TimeSpan {
    int64_t ticks = 0;
    static constexpr int64_t TicksPerSecond = 10'000'000;

    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    std::string ToString() const;
    /// Reads the text form; empty on malformed text.
    static std::optional<TimeSpan> Parse(const std::string& text);
    /// Sums and differences stop at the range of ticks instead of wrapping (a tampered stored
    /// span plus the time away must not turn into a negative one).
    TimeSpan operator+(TimeSpan o) const { return {SaturatingAdd(ticks, o.ticks)}; }
    TimeSpan operator-(TimeSpan o) const { return {SaturatingSub(ticks, o.ticks)}; }
    static int64_t SaturatingAdd(int64_t a, int64_t b) {
        int64_t r;
        return __builtin_add_overflow(a, b, &r) ? (b > 0 ? INT64_MAX : INT64_MIN) : r;
    }
    static int64_t SaturatingSub(int64_t a, int64_t b) {
        int64_t r;
        return __builtin_sub_overflow(a, b, &r) ? (b < 0 ? INT64_MAX : INT64_MIN) : r;
    }
    auto operator<=>(const TimeSpan&) const = default;
};
