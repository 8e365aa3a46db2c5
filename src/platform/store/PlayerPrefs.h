#pragma once
#include <string>
#include <vector>

/// The game's stored keys: integer, float and string values under text keys, kept in an SQLite
/// file. Every write is committed before the call returns, so a crash loses nothing written.
/// Until Open is called (unit tests of game classes) the keys live in memory with the same rules.
/// Reading a key as another kind than it was stored as gives the default.
class PlayerPrefs {
public:
    /// Opens (or creates) the store file and makes it the home of every key from now on. A
    /// damaged file (not a plain file, failing the integrity check, another layout, holding rows
    /// without a kind) is logged, renamed aside with its -wal/-shm files and started afresh. A
    /// file that cannot be opened for another reason (a full disk, a refused permission) is kept
    /// as it is: the keys stay in memory, SaveProblem says so, and a later write tries the open
    /// again. A file that can only be read gives its keys, and later writes stay in memory. An
    /// empty store takes back a store an earlier run set aside that passes every check. Keys
    /// held in memory before are dropped.
    static void Open(const std::string& path);
    /// Closes the file; the store goes back to empty, in-memory keys.
    static void Close();
    /// The open file, or "" while the keys live in memory.
    static const std::string& Path();
    /// "" while writes are kept. Once Open found no file it could write, or a write failed, the
    /// sentence for the player ("progress cannot be saved: DIR is read-only"): this run's
    /// progress lives in memory only.
    static const std::string& SaveProblem();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    /// Reads the key (with the default when absent), adds `amount` and writes the sum, which
    /// stops at the integer range instead of wrapping (coins, counters). Returns the new value.
    static int AddInt(const std::string& key, int amount, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    /// False (and the key unchanged) for a value that is not a number.
    static bool SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    /// True if the key holds a value of any kind.
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    /// Removes every key (tests and a reset of the game's progress).
    static void DeleteAll();
    /// Values that belong together (an award's coins and total, a purchase's robot and price):
    /// every write made while one lives reaches the file in one transaction, all or none.
    /// Batches nest; the outermost commits.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    /// Does nothing: every write is already on disk. Kept for callers that save at checkpoints.
    static void Save() {}

    /// One stored key with its kind (0 int, 1 float, 2 string) and value.
    struct Entry {
        std::string key;
        int kind = 0;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };
    /// Every stored key, sorted by key (a replay keeps the keys its run started from).
    static std::vector<Entry> All();
};
