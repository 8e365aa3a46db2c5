/*
 * Turns a folder of replay files into list entries, and writes new files under names built from
 * typed text. Save chains the naming helpers: the text is cut for display, replaced by a default
 * if nothing remains, reduced to a file name and given a free path. List picks files by prefix and
 * sorts them by modification time before it loads them, and Describe makes a line of text from a
 * finished entry. Nothing is kept between calls.
 */
#include "menus/ReplayLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/core/DateTime.h"

namespace fs = std::filesystem;

namespace ReplayLibrary {

// For example "My run: 3!" becomes "My_run_3": the colon and the space after it share one '_', and
// the one made from '!' is trimmed at the end.
std::string SafeName(const std::string& typed) {
    std::string out;
    for (unsigned char c : typed) {
        if (out.size() >= kMaxFileName) break;
        // The bound keeps out bytes of multi-byte UTF-8 characters, which some locales would count
        // as letters.
        bool plain = std::isalnum(c) && c < 0x80;
        if (plain || c == '-' || c == '_') {
            out.push_back(static_cast<char>(c));
        } else if (!out.empty() && out.back() != '_') {
            out.push_back('_');
        }
    }
    while (!out.empty() && (out.back() == '_' || out.back() == '-')) out.pop_back();
    while (!out.empty() && out.front() == '-') out.erase(out.begin());
    return out.empty() ? "replay" : out;
}

std::string FreePath(const std::string& folder, const std::string& safeName) {
    std::error_code ec;
    std::string path = (fs::path(folder) / ("saved-" + safeName + ".sgr")).string();
    // A leftover or unfinished ".part" file also makes a name taken. If saved-a.sgr exists, the
    // next try is saved-a-2.sgr. An error from exists counts as free, which ends the loop without
    // throwing.
    for (int n = 2; fs::exists(path, ec) || fs::exists(path + ".part", ec); ++n)
        path = (fs::path(folder) / ("saved-" + safeName + "-" + std::to_string(n) + ".sgr")).string();
    return path;
}

namespace {
std::string LocalTime(int64_t ticks, const char* format) {
    auto t = static_cast<std::time_t>((ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond);
    std::tm tm{};
    localtime_r(&t, &tm);
    char out[40];
    std::strftime(out, sizeof out, format, &tm);
    return out;
}

// The last level start in the recording wins; -1 means no level was started.
int LastLevel(const Replay& r) {
    int level = -1;
    for (const ReplayMark& m : r.marks)
        if (m.kind == ReplayMark::LevelStart) level = m.level;
    return level;
}

/// The typed name as shown: its first 60 characters (of UTF-8, not cut inside one).
std::string ShownName(const std::string& typed) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < typed.size(); ++i) {
        auto c = static_cast<unsigned char>(typed[i]);
        // UTF-8 continuation bytes are not counted, so the loop stops at the first byte of
        // character 61 with the one before it complete. Control characters are dropped below but
        // still use up the count.
        if ((c & 0xC0) != 0x80 && ++chars > 60) break;
        if (c >= 0x20 && c != 0x7F) out.push_back(typed[i]);
    }
    return out;
}
}

std::string DefaultName(const Replay& replay) {
    int level = LastLevel(replay);
    return (level >= 0 ? "level" + std::to_string(level) : std::string("menus")) + " " +
           LocalTime(replay.clockTicks, "%Y-%m-%d %H-%M");
}

bool Save(Replay replay, const std::string& typed, const std::string& folder, std::string& path, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    replay.name = ShownName(typed);
    // Checked after the cut, so text made only of control characters gets the default too.
    if (replay.name.empty()) replay.name = DefaultName(replay);
    path = FreePath(folder, SafeName(replay.name));
    return replay.Save(path, error);
}

std::vector<Entry> List(const std::string& folder, const std::string& current) {
    std::vector<Entry> saved, runs;
    std::error_code ec;
    // With the error code form a missing folder gives an empty list instead of an exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (!file.ends_with(".sgr")) continue;
        bool isSaved = file.starts_with("saved-");
        if (!isSaved && !file.starts_with("run-") && !file.starts_with("kept-")) continue;
        Entry e;
        e.path = it->path().string();
        e.saved = isSaved;
        std::error_code tec;
        e.stamp = static_cast<long long>(fs::last_write_time(it->path(), tec).time_since_epoch().count());
        (isSaved ? saved : runs).push_back(e);
    }
    // This session's run may sit elsewhere (a scenario's, a --record run's); it is the newest.
    if (!current.empty() &&
        std::none_of(runs.begin(), runs.end(), [&](const Entry& e) { return fs::equivalent(e.path, current, ec); })) {
        Entry e;
        e.path = current;
        // The largest stamp sorts it ahead of the dated runs.
        e.stamp = std::numeric_limits<long long>::max();
        runs.push_back(e);
    }
    auto newest = [](const Entry& a, const Entry& b) { return a.stamp > b.stamp; };
    std::sort(saved.begin(), saved.end(), newest);
    std::sort(runs.begin(), runs.end(), newest);

    auto load = [](Entry& e, Replay& r) {
        if (!Replay::Load(e.path, r, e.error)) {
            // The reader names the file first: the list names it already.
            if (e.error.starts_with(e.path + ": ")) e.error = e.error.substr(e.path.size() + 2);
            // "saved-" is six characters, and the saved flag is set only for files that start with
            // it.
            e.title = e.saved ? fs::path(e.path).stem().string().substr(6) : "Most recent run";
            return false;
        }
        int level = LastLevel(r);
        e.level = level >= 0 ? "level " + std::to_string(level) : "menus";
        e.date = LocalTime(r.clockTicks, "%Y-%m-%d %H:%M");
        // Summed steps of 1/60 s fall a hair short of the whole second they make.
        long long seconds = std::llround(r.Duration());
        // 65 seconds give 65 / 60 = 1 and 65 % 60 = 5, padded to "1:05".
        e.length = std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
        e.title = e.saved ? (r.name.empty() ? fs::path(e.path).stem().string().substr(6) : r.name) : "Most recent run";
        return true;
    };
    std::vector<Entry> out;
    // The most recent run worth watching: the newest that played a level.
    Replay r;
    // At most one run is listed; newer ones that fail to load or hold no level are passed over.
    for (size_t i = 0; i < runs.size() && out.empty(); ++i) {
        Entry e = runs[i];
        if (load(e, r) && LastLevel(r) >= 0) out.push_back(e);
    }
    // The newest run is loaded again here so that its own details, or its error, fill the entry.
    if (out.empty() && !runs.empty()) {
        Entry e = runs[0];
        load(e, r);
        out.push_back(e);
    }
    for (Entry& e : saved) {
        load(e, r);
        out.push_back(e);
    }
    return out;
}

std::string Describe(const Entry& e) {
    // A failed entry has no level, date or length, so the reason takes their place.
    if (!e.error.empty()) return e.title + ": cannot be opened: " + e.error;
    return e.title + "  \xc2\xb7  " + e.level + "  \xc2\xb7  " + e.date + "  \xc2\xb7  " + e.length;
}
}
