/*
 * Converts spans between a count of ticks and text. Printing splits the magnitude into days,
 * hours, minutes, seconds and leftover ticks; parsing reads those parts left to right, checks
 * their ranges and joins them again in wider arithmetic before narrowing to ticks.
 */
#include "platform/core/TimeSpan.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

std::string TimeSpan::ToString() const {
    // Unsigned, so that the most negative span has a magnitude too.
    uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    // For 93784.5 s this gives 1 day, and the rest splits into 02:03:04 and 5000000 ticks:
    // "1.02:03:04.5000000".
    int64_t days = static_cast<int64_t>(magnitude / (TicksPerSecond * 86400));
    int64_t t = static_cast<int64_t>(magnitude % (TicksPerSecond * 86400));
    int64_t hours = t / (TicksPerSecond * 3600);
    t -= hours * TicksPerSecond * 3600;
    int64_t minutes = t / (TicksPerSecond * 60);
    t -= minutes * TicksPerSecond * 60;
    int64_t seconds = t / TicksPerSecond;
    int64_t fraction = t % TicksPerSecond;
    char buf[64];
    std::string out = ticks < 0 ? "-" : "";
    if (days) out += std::to_string(days) + ".";
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds));
    out += buf;
    if (fraction) {
        // Padded to seven digits because the place matters: a single tick is .0000001.
        std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(fraction));
        out += buf;
    }
    return out;
}

std::optional<TimeSpan> TimeSpan::Parse(const std::string& text) {
    size_t i = 0;
    // Reads up to maxDigits digits at i and fails if there are none. The cap keeps the sum from
    // overflowing; a digit too many stays unread and makes a later test fail, as the 3 in "00:123"
    // does.
    auto number = [&](int64_t& out, int maxDigits) {
        size_t start = i;
        out = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
               i - start < static_cast<size_t>(maxDigits))
            out = out * 10 + (text[i++] - '0');
        return i > start;
    };
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    // What the first number means depends on what follows it: days before '.' or the end of the
    // text, hours before ':'.
    int64_t first = 0;
    if (!number(first, 8)) return std::nullopt;
    if (i < text.size() && text[i] == '.') {
        days = first;
        ++i;
        // After the days, hours and minutes must both follow.
        if (!number(hours, 2) || i >= text.size() || text[i] != ':') return std::nullopt;
    } else if (i < text.size() && text[i] == ':') {
        hours = first;
    } else if (i == text.size()) {
        days = first;  // a bare number is a count of days
    } else {
        return std::nullopt;
    }
    // Both forms with hours arrive here standing on the ':'; a bare count of days has nothing left
    // to read.
    if (i < text.size()) {
        if (text[i] != ':') return std::nullopt;
        ++i;
        if (!number(minutes, 2)) return std::nullopt;
        if (i < text.size() && text[i] == ':') {
            ++i;
            if (!number(seconds, 2)) return std::nullopt;
            if (i < text.size() && text[i] == '.') {
                ++i;
                size_t start = i;
                if (!number(fraction, 7)) return std::nullopt;
                // Scales a short fraction to ticks: ".5" reads as 5 with one digit, and six more
                // tens make it 5000000.
                for (size_t d = i - start; d < 7; ++d) fraction *= 10;
            }
        }
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Hours stop at 23 even without days, so one full day is "1.00:00", not "24:00".
    if (i != text.size() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    // Eight digits of days reach past the 64-bit range of ticks: such a text is refused, not wrapped.
    unsigned __int128 t = ((static_cast<unsigned __int128>(days) * 24 + hours) * 60 + minutes) * 60 + seconds;
    t = t * TicksPerSecond + fraction;
    // The negative side reaches one tick further, so the lowest span that ToString prints can be
    // read back.
    const unsigned __int128 limit = static_cast<unsigned __int128>(INT64_MAX) + (negative ? 1 : 0);
    if (t > limit) return std::nullopt;
    // Negated as unsigned, since the magnitude of the lowest span does not fit in int64_t.
    return TimeSpan{negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(t)) : static_cast<int64_t>(t)};
}
