/*
 * Turns one event into one line of JSON and appends it to the sink's file. Write builds the
 * object, serialises it, opens the file, writes the line and closes it again, so no handle is held
 * between events. A failure to serialise, open or write is thrown as AnalyticsError.
 */
#include "platform/analytics/LocalAnalyticsSink.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include "platform/analytics/AnalyticsError.h"
#include "platform/core/TextFile.h"

namespace {
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so the two parts belong together.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03lldZ", buf, static_cast<long long>(ms));
    return out;
}
}

void LocalAnalyticsSink::Write(const AnalyticsEvent& event) {
    nlohmann::ordered_json line;
    line["name"] = event.name;
    if (event.parameterName) {
        nlohmann::ordered_json p;
        p["name"] = *event.parameterName;
        // A monostate value matches neither test and leaves the parameter with a name only.
        if (auto* n = std::get_if<long long>(&event.parameterValue)) p["value"] = *n;
        if (auto* s = std::get_if<std::string>(&event.parameterValue)) p["value"] = *s;
        line["parameter"] = p;
    }
    line["consent"] = event.consent;
    line["time"] = UtcNow();
    std::string text;
    try {
        // Names come from game code and may hold broken UTF-8; replace rather than refuse.
        text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& e) {
        throw AnalyticsError(std::string("the event cannot be written: ") + e.what());
    }
    std::string why;
    int fd = TextFile::OpenForWriting(path_, true, why);
    if (fd < 0) throw AnalyticsError("cannot open " + path_ + ": " + why);
    text += '\n';
    // One write of the whole line: appends of two processes never interleave inside a line.
    ssize_t n = ::write(fd, text.data(), text.size());
    // Saved at once, because close may overwrite errno.
    int writeErrno = errno;
    ::close(fd);
    // A short write fails too; it sets no errno, so it is reported as a full disk.
    if (n != static_cast<ssize_t>(text.size()))
        throw AnalyticsError("cannot write " + path_ + ": " + std::strerror(n < 0 ? writeErrno : ENOSPC));
}
