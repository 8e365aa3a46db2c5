#pragma once
#include <cstddef>
#include <string>

/// Reading whole data files (scenes, prefabs, clips, recipes, maps, settings, scenarios) with
/// one rule: only a plain file no larger than a limit is read. A folder, a pipe or a device
/// (which would block or never end) and an oversized file are refused.
namespace TextFile {
/// The limit for the game's data files: far above anything it ships (the largest is ~150 KB).
constexpr size_t kMaxDataBytes = 16u << 20;
/// The limit for small hand-written files: settings, scenarios.
constexpr size_t kMaxSmallBytes = 1u << 20;
/// Reads the file into `text`. On failure `error` says why ("it is a folder", "it is larger
/// than 1 MiB", "No such file or directory"), without the file's name.
bool Read(const std::string& path, size_t maxBytes, std::string& text, std::string& error);
/// The limit for files the game writes and reads back (cached clips and meshes).
constexpr size_t kMaxCacheBytes = 64u << 20;
/// Opens a file of the data folder for writing (appending, or from empty) and returns its
/// descriptor, or -1 with `error` set. Only a plain file is opened: a symlink is not followed
/// (log.txt must not lead out of the folder), and a pipe or device is refused without blocking.
int OpenForWriting(const std::string& path, bool append, std::string& error);
/// Writes `bytes` to a file beside `path` and renames it into place, so that a crash never
/// leaves half a file under the real name; false with `error` set (a folder in the way, a full disk).
bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error);
}
