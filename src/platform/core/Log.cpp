/*
 * Sends each line to standard error when echo applies, then to the open file if there is one, then
 * to the listeners in order of their ids. Both logging calls go through Write, which shares one
 * LogState with the functions that open the file and manage the listeners.
 */
#include "platform/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/core/TextFile.h"

namespace {
struct LogState {
    FILE* file = nullptr;
    bool echo = true;
    int nextId = 1;
    std::map<int, std::function<void(const std::string&)>> listeners;
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}
}

namespace {
void Write(std::string_view line, bool echo) {
    auto& s = State();
    std::string text(line);
    if (echo) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    if (s.file) {
        std::fprintf(s.file, "%s\n", text.c_str());
        std::fflush(s.file);
    }
    // A listener may remove itself while being called: walk a copy.
    auto listeners = s.listeners;
    // A listener removed by an earlier one during this walk still gets the current line.
    for (auto& [id, fn] : listeners) {
        fn(text);
    }
}
}

void Debug::Log(std::string_view line) { Write(line, State().echo); }

void Debug::LogQuietly(std::string_view line) { Write(line, false); }

void Debug::OpenFile(const std::string& path) {
    CloseFile();
    std::string why;
    int fd = TextFile::OpenForWriting(path, true, why);
    State().file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!State().file) {
        // A failed fdopen leaves the descriptor with the caller; after a success, fclose closes it
        // along with the stream.
        if (fd >= 0) ::close(fd);
        Log("Could not open the log file " + path + ": " + why);
    }
}

void Debug::CloseFile() {
    if (State().file) {
        std::fclose(State().file);
        State().file = nullptr;
    }
}

void Debug::SetEcho(bool echo) { State().echo = echo; }

int Debug::AddListener(std::function<void(const std::string&)> listener) {
    int id = State().nextId++;
    State().listeners[id] = std::move(listener);
    return id;
}

void Debug::RemoveListener(int id) { State().listeners.erase(id); }
