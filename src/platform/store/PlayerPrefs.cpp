#include "platform/store/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <variant>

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

    bool OpenFile(const std::string& file, OpenFailure& failure) {
        // Look at the header first: SQLite must not write to (or reset side files of) something
        // that is not its own before it is set aside.
        std::string header;
        if (!ReadHeader(file, header)) return Fail(failure, header);
        if (!header.empty() && header != std::string("SQLite format 3\0", 16))
            return Fail(failure, "file is not a database");
        int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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

    bool Fail(OpenFailure& failure, std::string reason = {}) {
        if (reason.empty()) {
            int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
            failure.inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
            reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        }
        failure.reason = reason;
        CloseFile();
        return false;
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
    static bool ReadHeader(const std::string& file, std::string& out) {
        std::error_code ec;
        auto status = fs::status(file, ec);
        if (!fs::exists(status)) return true;
        if (fs::is_directory(status)) {
            out = "a folder is in its place";
            return false;
        }
        // A pipe or a device would block the open or feed it endless bytes: only a plain file is a store.
        if (!fs::is_regular_file(status)) {
            out = "it is not a plain file";
            return false;
        }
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
                loaded[key] = static_cast<int>(std::clamp<sqlite3_int64>(n, INT_MIN, INT_MAX));
            } else if (kind == "float") {
                // Not a number reads as absent (the reader's default); beyond the float range as its limit.
                double d = sqlite3_column_double(stmt, 2);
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
        return true;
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

void PlayerPrefs::Open(const std::string& path) {
    Store& store = TheStore();
    Close();
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string folder = parent.empty() ? std::string(".") : parent.string();
    const std::string readOnlyText = "progress cannot be saved: " + folder + " is read-only";
    auto keptInMemory = [&](const std::string& line) {
        Debug::Log(line + "; stored keys are kept in memory for this run");
        // A folder that refuses writes is the common case (a read-only mount, wrong owner): say so plainly.
        if (::access(folder.c_str(), W_OK) != 0) {
            store.saveProblem = readOnlyText;
            Debug::Log(readOnlyText);
        } else {
            store.saveProblem = "progress cannot be saved: the store file " + path + " cannot be used";
        }
    };

    OpenFailure failure;
    if (store.OpenFile(path, failure)) {
        if (store.readOnly) {
            store.saveProblem = readOnlyText;
            Debug::Log(readOnlyText);
        }
        return;
    }
    if (failure.inUse) {
        Debug::Log("The store file " + path + " is in use by another process (" + failure.reason +
                   "); stored keys are kept in memory for this run");
        store.saveProblem = "progress cannot be saved: " + path + " is in use by another process";
        return;
    }
    std::string aside;
    if (!SetAside(path, aside)) {
        keptInMemory("The store file " + path + " cannot be used (" + failure.reason + ") nor set aside");
        return;
    }
    Debug::Log("The store file " + path + " is damaged (" + failure.reason + "); it was set aside as " + aside +
               " and a fresh store was started");
    OpenFailure again;
    if (!store.OpenFile(path, again))
        keptInMemory("The store file " + path + " cannot be created (" + again.reason + ")");
}

void PlayerPrefs::Close() {
    Store& store = TheStore();
    store.CloseFile();
    store.values.clear();
    store.saveProblem.clear();
}

const std::string& PlayerPrefs::SaveProblem() { return TheStore().saveProblem; }

const std::string& PlayerPrefs::Path() { return TheStore().path; }

namespace {
template <class T>
T Get(const std::string& key, const T& fallback) {
    auto& values = TheStore().values;
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

void Set(const std::string& key, Stored value) {
    Store& store = TheStore();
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
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return TheStore().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    TheStore().Remove(key);
    TheStore().values.erase(key);
}

void PlayerPrefs::DeleteAll() {
    TheStore().RemoveAll();
    TheStore().values.clear();
}
