#pragma once
#include <cstdint>
#include <optional>
#include <string>

/// A length of time in ticks of 100 ns, with the standard text form "[-][d.]hh:mm:ss[.fffffff]".
struct TimeSpan {
    int64_t ticks = 0;
    static constexpr int64_t TicksPerSecond = 10'000'000;

    static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * TicksPerSecond)}; }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    double TotalHours() const { return TotalSeconds() / 3600.0; }
    std::string ToString() const;
    /// Reads the text form; empty on malformed text.
    static std::optional<TimeSpan> Parse(const std::string& text);
    TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
    TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
    auto operator<=>(const TimeSpan&) const = default;
};
