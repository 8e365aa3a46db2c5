#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/TimeSpan.h"

/// A local date and time in ticks of 100 ns since 0001-01-01 00:00:00 (wall-clock time), with the
/// packed 64-bit form the game stores: the instant in UTC in bits 0 to 61 and the value 2 in the
/// top two bits (the mark of a local time).
struct DateTime {
    /// Local wall-clock ticks.
    int64_t ticks = 0;

    static constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
    /// Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t UnixEpochTicks = 621355968000000000LL;
    static constexpr uint64_t LocalMark = 0x8000000000000000ULL;
    static constexpr uint64_t TicksMask = 0x3FFFFFFFFFFFFFFFULL;

    /// The local time now (the clock plus the test offset).
    static DateTime Now();
    /// UTC ticks now.
    static int64_t UtcNowTicks();
    /// Seconds east of UTC in force at a UTC instant, as the time zone database says.
    static int64_t UtcOffsetSeconds(int64_t utcTicks);
    static DateTime FromUtcTicks(int64_t utcTicks);
    /// The UTC instant of this local time (with the offset in force around it).
    int64_t ToUtcTicks() const;

    /// The packed form: UTC ticks in bits 0-61, binary 10 in bits 62-63.
    int64_t ToBinary() const;
    /// Reads the packed form: a local-marked value is converted from its UTC instant to local time;
    /// an unmarked or UTC-marked one is taken as it is (its low 62 bits).
    static DateTime FromBinary(int64_t packed);
    /// The decimal text of a packed value; empty on anything but a whole 64-bit number.
    static std::optional<DateTime> ParseBinaryText(const std::string& text);

    TimeSpan operator-(const DateTime& o) const { return {TimeSpan::SaturatingSub(ticks, o.ticks)}; }
    DateTime operator+(TimeSpan s) const { return {TimeSpan::SaturatingAdd(ticks, s.ticks)}; }
    auto operator<=>(const DateTime&) const = default;

    /// Moves the game's clock (tests and scenarios that cross days); 0 is the real clock.
    static inline int64_t clockOffsetTicks = 0;
};
