#pragma once
#include <functional>
#include <string>
#include <string_view>

/// The engine log: plain lines, written exactly as given, to standard error, to the log file of
/// the data folder (once opened) and to every listener (the scenario runner reads them).
class Debug {
public:
    /// Writes one line.
    static void Log(std::string_view line);
    /// Writes one line to the log file and the listeners only, whatever the echo setting.
    static void LogQuietly(std::string_view line);
    /// Opens (appends to) the log file; lines written before are not repeated there.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    /// Turns the copy to standard error on or off (tests keep their output clean).
    static void SetEcho(bool echo);
    /// Adds a listener that sees every line; returns an id for RemoveListener.
    static int AddListener(std::function<void(const std::string&)> listener);
    static void RemoveListener(int id);
};
