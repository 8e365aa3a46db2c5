/*
 * Converts between UTC ticks, local wall-clock ticks and the packed 64-bit form. Every step to or
 * from local time goes through UtcOffsetSeconds, and the text reader ends in FromBinary, which
 * picks the meaning from the top two bits. UtcNowTicks adds clockOffsetTicks, so Now shifts with
 * it.
 */
#include "platform/core/DateTime.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

int64_t DateTime::UtcNowTicks() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100 + clockOffsetTicks;
}

int64_t DateTime::UtcOffsetSeconds(int64_t utcTicks) {
    int64_t seconds = (utcTicks - UnixEpochTicks) / TicksPerSecond;
    // Division truncates toward zero, so instants before 1970 are rounded down by hand: one tick
    // before the epoch gives 0, then -1.
    if (utcTicks < UnixEpochTicks && (utcTicks - UnixEpochTicks) % TicksPerSecond) --seconds;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

DateTime DateTime::FromUtcTicks(int64_t utcTicks) { return {utcTicks + UtcOffsetSeconds(utcTicks) * TicksPerSecond}; }

DateTime DateTime::Now() { return FromUtcTicks(UtcNowTicks()); }

int64_t DateTime::ToUtcTicks() const {
    // The offset of the instant this wall-clock time names: try the offset at the wall-clock
    // reading taken as UTC, then correct once (enough across a change of offset).
    int64_t guess = ticks - UtcOffsetSeconds(ticks) * TicksPerSecond;
    return ticks - UtcOffsetSeconds(guess) * TicksPerSecond;
}

int64_t DateTime::ToBinary() const {
    uint64_t utc = static_cast<uint64_t>(ToUtcTicks()) & TicksMask;
    return static_cast<int64_t>(utc | LocalMark);
}

DateTime DateTime::FromBinary(int64_t packed) {
    uint64_t bits = static_cast<uint64_t>(packed);
    int64_t low = static_cast<int64_t>(bits & TicksMask);
    if ((bits >> 62) == 2) return FromUtcTicks(low);
    return {low};
}

std::optional<DateTime> DateTime::ParseBinaryText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // strtoll skips leading blanks and stops at the first character it cannot use, so both ends
    // are checked: " 5" and "5x" are refused.
    if (errno == ERANGE || end != text.c_str() + text.size() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    return FromBinary(static_cast<int64_t>(v));
}
