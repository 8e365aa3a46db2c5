#include "platform/store/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include <unistd.h>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace {
namespace fs = std::filesystem;

// Variant index is the kind a key was stored as: 0 int, 1 float, 2 string.
using Stored = std::variant<int, float, std::string>;
constexpr const char* kKindNames[] = {"int", "float", "string"};

// Marks the file as ours, so that another program's database is never taken for an empty store.
constexpr int kApplicationId = 0x53475044;
constexpr int kSchemaVersion = 1;

struct OpenFailure {
    std::string reason;
    bool inUse = false;  // another process holds the file: leave it alone
    // The file itself is bad (not a store, fails the integrity check, wrong layout, bad rows). A
    // full disk, a refused permission or another I/O error says nothing about the file, which
    // is then kept exactly where it is.
    bool damaged = false;
    // The file exists but its keys could not be read.
    bool unread = false;
};

class Store {
public:
    ~Store() { CloseFile(); }

    std::unordered_map<std::string, Stored> values;
    std::string path;
    bool readOnly = false;
    /// Why this run's writes are not kept ("" while they are): the open file refuses writes,
    /// none could be opened, or a write failed.
    std::string saveProblem;
    /// Set while the file named here could not be opened for a reason other than damage: the
    /// open is tried again, now and then, when a key is written.
    std::string retryPath;
    bool retryUnread = false;
    std::chrono::steady_clock::time_point lastRetry;
    /// Keys as the file gave them and not written since: read as another kind, each says so once.
    std::unordered_set<std::string> fromFile;

    /// `snapshot`: only read the keys, from a file known to have no write-ahead log pending,
    /// without creating any side file (the disk may be full).
    bool OpenFile(const std::string& file, OpenFailure& failure, bool snapshot = false) {
        // Look at the header first: SQLite must not write to (or reset side files of) something
        // that is not its own before it is set aside.
        std::string header;
        bool damage = false;
        if (!ReadHeader(file, header, damage)) {
            failure.unread = true;
            return Fail(failure, header, damage);
        }
        if (!header.empty() && header != std::string("SQLite format 3\0", 16))
            return Fail(failure, "file is not a database");
        failure.unread = !header.empty();
        int rc = snapshot
                     ? sqlite3_open_v2(SnapshotUri(file).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(failure);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
        // SQLite falls back to reading when the file cannot be opened for writing; every write
        // would then fail, so the run keeps its keys in memory and the player is told.
        readOnly = sqlite3_db_readonly(db_, "main") == 1;
        // The full check, not quick_check: a damaged index (key order) passes the quick one and
        // then answers reads with a stale duplicate row while writes go elsewhere.
        std::string check;
        if (!Query("PRAGMA integrity_check(1)", check)) return Fail(failure);
        if (check != "ok") return Fail(failure, "integrity check failed: " + check);
        bool fresh = false;
        if (!CheckSchema(failure, fresh)) return false;
        // Rows are read before anything is written, so that a file refused for its rows is set
        // aside exactly as it was found.
        if (!fresh && !LoadAll(failure)) return false;
        if (fresh) values.clear();
        failure.unread = false;
        if (!readOnly) {
            std::string mode;
            if (!Query("PRAGMA journal_mode=WAL", mode)) return Fail(failure);
            if (mode != "wal") return Fail(failure, "it cannot be switched to write-ahead logging");
            // WAL with FULL syncs every commit: the key survives a crash of the machine, not only of the game.
            if (!Exec("PRAGMA synchronous=FULL")) return Fail(failure);
            if (fresh && !CreateSchema()) return Fail(failure);
        }
        if (!Prepare(upsert_,
                     "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value") ||
            !Prepare(remove_, "DELETE FROM prefs WHERE key = ?1") || !Prepare(clear_, "DELETE FROM prefs"))
            return Fail(failure);
        path = file;
        Application::FilesChanged();
        return true;
    }

    void CloseFile() {
        for (sqlite3_stmt** s : {&upsert_, &remove_, &clear_}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
        path.clear();
        writeFailing_ = false;
        readOnly = false;
        batchDepth_ = 0;
        batchOpen_ = false;
    }

    void BeginBatch() {
        if (batchDepth_++ > 0 || !db_ || readOnly) return;
        batchOpen_ = Exec("BEGIN IMMEDIATE");
        if (!batchOpen_) Report("a group of stored keys");
    }

    void EndBatch() {
        if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchOpen_) return;
        batchOpen_ = false;
        if (Exec("COMMIT")) return;
        Report("a group of stored keys");
        // A failed commit may leave the transaction open; nothing of it must reach the file later.
        Exec("ROLLBACK");
    }

    bool IsOpen() const { return db_ != nullptr; }

    void Write(const std::string& key, const Stored& value) {
        if (!db_ || readOnly) return;
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert_, 2, kKindNames[value.index()], -1, SQLITE_STATIC);
        if (auto* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(upsert_, 3, *f);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        Step(upsert_, "the stored key \"" + key + "\"");
    }

    void Remove(const std::string& key) {
        if (!db_ || readOnly) return;
        sqlite3_reset(remove_);
        sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        Step(remove_, "the removal of the stored key \"" + key + "\"");
    }

    void RemoveAll() {
        if (!db_ || readOnly) return;
        sqlite3_reset(clear_);
        Step(clear_, "the removal of every stored key");
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    bool writeFailing_ = false;
    int batchDepth_ = 0;
    bool batchOpen_ = false;

    bool Fail(OpenFailure& failure, std::string reason = {}, bool damage = true) {
        if (reason.empty()) {
            int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
            failure.inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
            damage = code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
            reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        }
        failure.reason = reason;
        failure.damaged = damage;
        CloseFile();
        return false;
    }

    static std::string SnapshotUri(const std::string& file) {
        std::string uri = "file:";
        for (char c : file) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02x", static_cast<unsigned char>(c));
                uri += hex;
            } else {
                uri += c;
            }
        }
        return uri + "?immutable=1";
    }

    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool Prepare(sqlite3_stmt*& stmt, const char* sql) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    }

    // The first column of the first row, as text.
    bool Query(const char* sql, std::string& out) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    bool QueryInt(const char* sql, int& out) {
        std::string text;
        if (!Query(sql, text)) return false;
        out = std::atoi(text.c_str());
        return true;
    }

    // The first 16 bytes of the file; empty for a missing or empty file.
    static bool ReadHeader(const std::string& file, std::string& out, bool& damage) {
        std::error_code ec;
        auto status = fs::status(file, ec);
        if (!fs::exists(status)) return true;
        // A folder or a special file in its place cannot be a store: it is set aside. A file
        // that cannot be opened or read is kept.
        damage = true;
        if (fs::is_directory(status)) {
            out = "a folder is in its place";
            return false;
        }
        // A pipe or a device would block the open or feed it endless bytes: only a plain file is a store.
        if (!fs::is_regular_file(status)) {
            out = "it is not a plain file";
            return false;
        }
        damage = false;
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) {
            out = std::strerror(errno);
            return false;
        }
        char bytes[16];
        size_t n = std::fread(bytes, 1, sizeof bytes, f);
        bool failed = std::ferror(f);
        std::fclose(f);
        if (failed) {
            out = "it cannot be read";
            return false;
        }
        out.assign(bytes, n);
        return true;
    }

    bool CheckSchema(OpenFailure& failure, bool& fresh) {
        int appId = 0, version = 0, tables = 0;
        if (!QueryInt("PRAGMA application_id", appId) || !QueryInt("PRAGMA user_version", version) ||
            !QueryInt("SELECT count(*) FROM sqlite_schema", tables))
            return Fail(failure);
        fresh = appId == 0 && version == 0 && tables == 0;
        if (fresh) return true;
        if (appId != kApplicationId) return Fail(failure, "it is not a store of this game");
        if (version != kSchemaVersion) return Fail(failure, "unknown layout version " + std::to_string(version));
        std::string columns;
        if (!Query("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('prefs') ORDER BY cid)",
                   columns))
            return Fail(failure);
        if (columns != "key,kind,value") return Fail(failure, "its table of keys has the wrong columns");
        return true;
    }

    bool CreateSchema() {
        return Exec("BEGIN IMMEDIATE") &&
               Exec(
                   "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
                   "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), "
                   "value NOT NULL) WITHOUT ROWID") &&
               Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str()) &&
               Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str()) && Exec("COMMIT");
    }

    bool LoadAll(OpenFailure& failure) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK)
            return Fail(failure);
        std::unordered_map<std::string, Stored> loaded;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // A row the table's constraints should have refused (edited by hand or by another
            // program) makes the whole file suspect: it is set aside like any damaged store.
            const char* kindText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            if (sqlite3_column_type(stmt, 0) == SQLITE_NULL || !kindText) {
                sqlite3_finalize(stmt);
                return Fail(failure, "a row has no key or no kind");
            }
            const char* keyBytes = reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 0));
            std::string key(keyBytes ? keyBytes : "", sqlite3_column_bytes(stmt, 0));
            std::string_view kind(kindText);
            if (kind == "int") {
                // A tampered value beyond the integer range reads as the nearest limit, not as its low bits.
                sqlite3_int64 n = sqlite3_column_int64(stmt, 2);
                int value = static_cast<int>(std::clamp<sqlite3_int64>(n, INT_MIN, INT_MAX));
                if (value != n || sqlite3_column_type(stmt, 2) != SQLITE_INTEGER)
                    Debug::Log("The stored key \"" + key + "\" holds " + ColumnText(stmt, 2) +
                               ", not an integer in range; it reads as " + std::to_string(value));
                loaded[key] = value;
            } else if (kind == "float") {
                // Not a number reads as absent (the reader's default); beyond the float range as its limit.
                double d = sqlite3_column_double(stmt, 2);
                if (std::isnan(d) || d < -FLT_MAX || d > FLT_MAX || sqlite3_column_type(stmt, 2) == SQLITE_TEXT ||
                    sqlite3_column_type(stmt, 2) == SQLITE_BLOB)
                    Debug::Log("The stored key \"" + key + "\" holds " + ColumnText(stmt, 2) +
                               ", not a float in range; it reads as " +
                               (std::isnan(d) ? std::string("absent")
                                              : std::to_string(std::clamp<double>(d, -FLT_MAX, FLT_MAX))));
                if (std::isnan(d)) continue;
                loaded[key] = static_cast<float>(std::clamp<double>(d, -FLT_MAX, FLT_MAX));
            } else {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                loaded[key] = std::string(text ? text : "", sqlite3_column_bytes(stmt, 2));
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return Fail(failure);
        values = std::move(loaded);
        fromFile.clear();
        for (const auto& entry : values) fromFile.insert(entry.first);
        return true;
    }

    // A value as the log shows it: short, on one line.
    static std::string ColumnText(sqlite3_stmt* stmt, int column) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        std::string shown = text ? text : "";
        if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        return "\"" + shown + "\"";
    }

    void Step(sqlite3_stmt* stmt, const std::string& what) {
        int rc = sqlite3_step(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE) {
            writeFailing_ = false;
            // Each write is its own commit: in a browser it is copied out right after.
            Application::FilesChanged();
            return;
        }
        Report(what);
    }

    void Report(const std::string& what) {
        // One line per run of failures: a full disk must not flood the log every frame.
        if (!writeFailing_) Debug::Log("Could not write " + what + " to " + path + ": " + sqlite3_errmsg(db_));
        writeFailing_ = true;
        if (saveProblem.empty()) saveProblem = std::string("progress cannot be saved: ") + sqlite3_errmsg(db_);
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string AsideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file and the side files SQLite keeps next to it, so that they stay a matching set.
bool SetAside(const std::string& path, std::string& aside) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return false;
    aside = AsideName(path);
    fs::rename(path, aside, ec);
    if (ec) return false;
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(fs::symlink_status(path + side, ec))) fs::rename(path + side, aside + side, ec);
    }
    return true;
}
}

namespace {
std::string Folder(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A store set aside by an earlier run that holds keys and passes every check was set aside in
// error (a run before this one took a passing I/O failure for damage): the newest such file is
// put back in place of a store that holds nothing.
bool TakeBackSetAside(Store& store, const std::string& path) {
    std::error_code ec;
    std::vector<fs::path> candidates;
    const std::string prefix = fs::path(path).filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(Folder(path), ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.ends_with("-wal") || name.ends_with("-shm") ||
            name.ends_with("-journal") || !entry.is_regular_file(ec))
            continue;
        candidates.push_back(entry.path());
    }
    std::sort(candidates.begin(), candidates.end(), [](const fs::path& a, const fs::path& b) {
        std::error_code e;
        return fs::last_write_time(a, e) > fs::last_write_time(b, e);
    });
    for (const fs::path& candidate : candidates) {
        Store probe;
        OpenFailure failure;
        if (!probe.OpenFile(candidate.string(), failure) || probe.readOnly || probe.values.empty()) continue;
        probe.CloseFile();
        store.CloseFile();
        // The empty store made in its place goes; it holds no key.
        for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(path + side, ec);
        fs::rename(candidate, path, ec);
        if (ec) return false;
        for (const char* side : {"-wal", "-shm"})
            if (fs::exists(candidate.string() + side, ec)) fs::rename(candidate.string() + side, path + side, ec);
        Debug::Log("The store file " + candidate.string() +
                   " that was set aside holds no damage; it was taken back as " + path);
        OpenFailure again;
        return store.OpenFile(path, again);
    }
    return false;
}

// Why the file was not opened and is kept as it is: this run's keys stay in memory, the player
// is told, and the open is tried again later.
void KeepForRetry(Store& store, const std::string& path, const OpenFailure& failure) {
    store.retryPath = path;
    store.retryUnread = failure.unread;
    store.lastRetry = std::chrono::steady_clock::now();
    std::string folder = Folder(path);
    Debug::Log("The store file " + path + " cannot be opened (" + failure.reason +
               "); it is kept as it is, stored keys are kept in memory for this run and the open is tried again later");
    store.saveProblem = ::access(folder.c_str(), W_OK) != 0 ? "progress cannot be saved: " + folder + " is read-only"
                                                            : "progress cannot be saved: " + failure.reason;
    Debug::Log(store.saveProblem);
}

void RetryIfDue() {
    Store& store = TheStore();
    if (store.retryPath.empty() || store.IsOpen()) return;
    auto now = std::chrono::steady_clock::now();
    if (now - store.lastRetry < std::chrono::seconds(5)) return;
    store.lastRetry = now;
    auto memory = store.values;
    OpenFailure failure;
    if (!store.OpenFile(store.retryPath, failure) || store.readOnly) {
        store.CloseFile();
        store.values = std::move(memory);
        return;
    }
    const std::string path = store.retryPath;
    store.retryPath.clear();
    store.saveProblem.clear();
    if (store.retryUnread) {
        // This run started without the file's keys: the file's progress wins over what the
        // run made of nothing.
        Debug::Log("The store file " + path + " can be used again; its keys replace this run's");
        return;
    }
    // The run began with the file's keys, so what it holds now is the file plus this run's writes.
    store.values = std::move(memory);
    store.BeginBatch();
    store.RemoveAll();
    for (const auto& [key, value] : store.values) store.Write(key, value);
    store.EndBatch();
    Debug::Log("The store file " + path + " can be written again; this run's keys were saved");
}
}

void PlayerPrefs::Open(const std::string& path) {
    Store& store = TheStore();
    Close();
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string folder = Folder(path);
    const std::string readOnlyText = "progress cannot be saved: " + folder + " is read-only";

    OpenFailure failure;
    if (store.OpenFile(path, failure)) {
        if (store.readOnly) {
            store.saveProblem = readOnlyText;
            Debug::Log(readOnlyText);
        } else if (store.values.empty()) {
            TakeBackSetAside(store, path);
        }
        return;
    }
    if (failure.inUse) {
        Debug::Log("The store file " + path + " is in use by another process (" + failure.reason +
                   "); stored keys are kept in memory for this run");
        store.saveProblem = "progress cannot be saved: " + path + " is in use by another process";
        return;
    }
    if (!failure.damaged) {
        // Without a write-ahead log waiting to be folded in, the file alone holds every key: read
        // them without touching anything, so that the run shows the player's progress.
        std::error_code wal;
        if (failure.unread && (!fs::exists(path + "-wal", wal) || fs::file_size(path + "-wal", wal) == 0)) {
            Store snapshot;
            OpenFailure ignored;
            if (snapshot.OpenFile(path, ignored, true)) {
                store.values = snapshot.values;
                store.fromFile = snapshot.fromFile;
                failure.unread = false;
            }
        }
        KeepForRetry(store, path, failure);
        return;
    }
    store.values.clear();
    std::string aside;
    if (!SetAside(path, aside)) {
        Debug::Log("The store file " + path + " cannot be used (" + failure.reason +
                   ") nor set aside; stored keys are kept in memory for this run");
        store.saveProblem = ::access(folder.c_str(), W_OK) != 0
                                ? readOnlyText
                                : "progress cannot be saved: the store file " + path + " cannot be used";
        Debug::Log(store.saveProblem);
        return;
    }
    Debug::Log("The store file " + path + " is damaged (" + failure.reason + "); it was set aside as " + aside +
               " and a fresh store was started");
    OpenFailure again;
    if (!store.OpenFile(path, again)) KeepForRetry(store, path, again);
}

PlayerPrefs::Batch::Batch() { TheStore().BeginBatch(); }
PlayerPrefs::Batch::~Batch() { TheStore().EndBatch(); }

void PlayerPrefs::Close() {
    Store& store = TheStore();
    store.CloseFile();
    store.values.clear();
    store.saveProblem.clear();
    store.retryPath.clear();
    store.fromFile.clear();
}

const std::string& PlayerPrefs::SaveProblem() { return TheStore().saveProblem; }

const std::string& PlayerPrefs::Path() { return TheStore().path; }

namespace {
template <class T>
T Get(const std::string& key, const T& fallback) {
    Store& store = TheStore();
    auto it = store.values.find(key);
    if (it == store.values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    // A key the game reads as another kind than it holds (edited, or written by an older build)
    // gives the default, as the game expects, but not silently.
    if (store.fromFile.erase(key))
        Debug::Log("The stored key \"" + key + "\" holds a " + kKindNames[it->second.index()] + ", not a " +
                   kKindNames[Stored(fallback).index()] + "; it reads as its default");
    return fallback;
}

void Set(const std::string& key, Stored value) {
    Store& store = TheStore();
    RetryIfDue();
    store.fromFile.erase(key);
    store.Write(key, value);
    store.values[key] = std::move(value);
}
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, value); }
int PlayerPrefs::AddInt(const std::string& key, int amount, int defaultValue) {
    long long sum = static_cast<long long>(GetInt(key, defaultValue)) + amount;
    int value = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    SetInt(key, value);
    return value;
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    // Not a number could never be read back as one: refused here, not found broken at the next start.
    if (std::isnan(value)) {
        Debug::Log("The stored key \"" + key + "\" cannot hold a float that is not a number; it was not changed");
        return false;
    }
    Set(key, value);
    return true;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return TheStore().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    RetryIfDue();
    TheStore().Remove(key);
    TheStore().values.erase(key);
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
    std::vector<Entry> out;
    for (auto& [key, value] : TheStore().values) {
        Entry e;
        e.key = key;
        e.kind = static_cast<int>(value.index());
        if (auto* i = std::get_if<int>(&value)) e.intValue = *i;
        if (auto* f = std::get_if<float>(&value)) e.floatValue = *f;
        if (auto* t = std::get_if<std::string>(&value)) e.stringValue = *t;
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

void PlayerPrefs::DeleteAll() {
    RetryIfDue();
    TheStore().RemoveAll();
    TheStore().values.clear();
}
