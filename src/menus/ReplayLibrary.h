#pragma once
#include <string>
#include <vector>

#include "platform/input/ReplayFile.h"

/// The player's replays on disk (the data folder's replays/): saving one under a name the player
/// typed, and the list the main menu shows.
namespace ReplayLibrary {
/// Up to this many characters of a typed name go into a file name.
inline constexpr size_t kMaxFileName = 40;
/// A typed name as a file name: letters, digits, '-' and '_' only (anything else, spaces, dots
/// and slashes included, becomes one '_'), at most kMaxFileName characters; "replay" when nothing
/// is left. Whatever is typed, the file stays in the folder it is saved to.
std::string SafeName(const std::string& typed);
/// FOLDER/saved-NAME.sgr, or with -2, -3... when that is taken.
std::string FreePath(const std::string& folder, const std::string& safeName);
/// What a save offers before the player types: the level and when it was played.
std::string DefaultName(const Replay& replay);
/// Saves `replay` under the typed name (kept as typed inside the file, at most 60 characters);
/// false with a message.
bool Save(Replay replay, const std::string& typed, const std::string& folder, std::string& path, std::string& error);

struct Entry {
    std::string path;
    /// The saved name, or "Most recent run".
    std::string title;
    /// "level 3", or "menus" for a run that played none.
    std::string level;
    /// When it was played, local time ("2027-01-04 17:25").
    std::string date;
    /// Its length ("1:05").
    std::string length;
    /// Why it does not load; empty when it does.
    std::string error;
    bool saved = false;
    /// Newest first, by the file's time.
    long long stamp = 0;
};
/// The most recent run (the newest that played a level, else the newest; `current` is this
/// session's own recording, which counts as a run), then the saved replays, newest first. A
/// file that does not load is listed with the reason.
std::vector<Entry> List(const std::string& folder, const std::string& current = "");
/// One line of the list: "My run · level 3 · 2027-01-04 17:25 · 1:05".
std::string Describe(const Entry& e);
}
