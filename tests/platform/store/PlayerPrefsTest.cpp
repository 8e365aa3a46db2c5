/*
 * Exercises the PlayerPrefs store both without a file and on a SQLite file: kinds and defaults,
 * immediate writes, reopening, damaged files, a full disk and a read-only one. The fixture gives a
 * test its own folder, collects Debug lines in `log` and starts with the store closed, because
 * PlayerPrefs and Debug are reached through static calls and their state would leak into the next
 * test. Tests that check persistence close and reopen the store so that values must come from the
 * file, or look at the file through a separate SQLite connection. The full-disk test works in a
 * forked child, so its file size limit ends with that process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {
/// A fresh folder per test, the log captured, and the store closed afterwards.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps apart runs of the same test from other build trees on this machine.
        dir = fs::temp_directory_path() /
              ("skyguard-prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // Process ids are reused, so a run that was cut short may have left a folder of this very
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "prefs.sqlite").string();
        Debug::SetEcho(false);
        // The callback captures `this`, so it has to be removed in TearDown before the fixture
        // object goes away.
        listener = Debug::AddListener([this](const std::string& line) { log.push_back(line); });
        // Closing first means a test that does not call Open works on an empty store without a
        // file, whatever ran before it.
        PlayerPrefs::Close();
    }
    void TearDown() override {
        // The store is closed before its folder is deleted, and while the listener is still
        // attached.
        PlayerPrefs::Close();
        Debug::RemoveListener(listener);
        Debug::SetEcho(true);
        fs::remove_all(dir);
    }
    // Gives bare names of the entries directly in `dir`, in no particular order; callers must
    // prepend `dir` to open one.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
        return out;
    }
    /// Runs SQL on the file through a connection of its own, failing the test on an error.
    static void Sql(const std::string& path, const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        char* error = nullptr;
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // `error` is streamed only when the check fails, that is when it is not null, so a
        // successful run never prints a null pointer.
        EXPECT_EQ(error, nullptr) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // Replaces whatever the file held. The temporary stream is closed at the end of the statement,
    // so the bytes are on hand for the next reader.
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that is missing or cannot be opened reads as an empty string, so comparing for
    // inequality does not prove that the file exists.
    static std::string ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    /// What another connection sees in the file right now, as "kind:value".
    std::string ReadRaw(const std::string& key) const {
        sqlite3* db = nullptr;
        // Opened read-only so that looking at the file can neither create it nor change it.
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        // The length of -1 binds the key up to its first NUL byte, so this helper cannot look up
        // keys with a NUL inside.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // Stays "missing" when there is no such row, but also when the file cannot be opened or
        // has no `prefs` table, because the step then yields no row.
        std::string out = "missing";
        if (sqlite3_step(stmt) == SQLITE_ROW)
            out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + ":" +
                  reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    fs::path dir;
    // The path ReadRaw looks at; a test that opens its store elsewhere has to change this field
    // too.
    std::string file;
    std::vector<std::string> log;
    int listener = 0;
};

// Runs on whichever store is current and needs it empty. It ends with DeleteAll, so it can be
// called again straight after.
void ExpectRoundTrips() {
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("musicValue", 0.4f), 0.4f);
    EXPECT_EQ(PlayerPrefs::GetString("name", "none"), "none");

    // INT_MIN is written as a subtraction because 2147483648 does not fit an int, so negating it
    // would not be an int expression.
    PlayerPrefs::SetInt("coins", -2147483647 - 1);
    PlayerPrefs::SetFloat("musicValue", 0.1f);
    // An empty string is a stored value, not an absent key: the read below must give "" rather
    // than the default "none".
    PlayerPrefs::SetString("name", "");
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("musicValue", 0.4f), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("name", "none"), "");
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));

    // Read as another kind than stored: the default, whatever the stored value looks like.
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetString("digits", "12");
    PlayerPrefs::SetFloat("whole", 2.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("level", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("digits", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1);

    // Writing another kind replaces the key's kind.
    PlayerPrefs::SetString("level", "four");
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("level"), "four");

    PlayerPrefs::DeleteKey("level");
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
}
}

TEST_F(PlayerPrefsTest, InMemoryAndFileStoresFollowTheSameRules) {
    ExpectRoundTrips();
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::Path(), file);
    ExpectRoundTrips();
    // Both passes read keys as another kind than the one just written, and that must not add a
    // line here.
    EXPECT_TRUE(log.empty());
}

TEST_F(PlayerPrefsTest, WritesAreInTheFileAtOnceAndSurviveReopening) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 250);
    PlayerPrefs::SetFloat("fxValue", 0.3f);
    PlayerPrefs::SetString("lastReward", "2026-12-23");
    // Another connection sees them with no close or flush: a crash now loses nothing.
    EXPECT_EQ(ReadRaw("coins"), "int:250");
    EXPECT_EQ(ReadRaw("lastReward"), "string:2026-12-23");
    PlayerPrefs::SetInt("coins", 300);
    EXPECT_EQ(ReadRaw("coins"), "int:300");
    PlayerPrefs::SetInt("doomed", 1);
    PlayerPrefs::DeleteKey("doomed");
    EXPECT_EQ(ReadRaw("doomed"), "missing");

    PlayerPrefs::Close();
    // Once closed, the store no longer answers from the file, so the values read after the next
    // Open can only have come from disk.
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 300);
    EXPECT_EQ(PlayerPrefs::GetFloat("fxValue"), 0.3f);
    EXPECT_EQ(PlayerPrefs::GetString("lastReward"), "2026-12-23");
    // The kind is saved along with the value: a float is still not readable as an int after
    // reopening.
    EXPECT_EQ(PlayerPrefs::GetInt("fxValue", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("doomed"));

    // Reopening after DeleteAll shows that the rows left the file and not just memory.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Close();
    PlayerPrefs::Open(file);
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(PlayerPrefsTest, KeysAndValuesThatLookLikeSqlAreStoredVerbatim) {
    // The last key passes its length of 8 explicitly; built from the literal alone it would end at
    // the NUL and be just "nul".
    const std::vector<std::string> keys = {"it's", "\"quoted\"", "x'); DROP TABLE prefs; --", "%_*",
                                           "",     "clé ☂",      std::string("nul\0byte", 8)};
    PlayerPrefs::Open(file);
    // Each value is the next key in the circle plus a quote, so every odd string is tried as a
    // value too: "it's" holds "\"quoted\"'", and the last key wraps round to hold "it's'".
    for (size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetString(keys[i], keys[(i + 1) % keys.size()] + "'");
    PlayerPrefs::Close();
    PlayerPrefs::Open(file);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(PlayerPrefs::HasKey(keys[i])) << keys[i];
        EXPECT_EQ(PlayerPrefs::GetString(keys[i]), keys[(i + 1) % keys.size()] + "'") << keys[i];
    }
    // These two keys would exist if a key were cut at its quote or at its NUL byte.
    EXPECT_FALSE(PlayerPrefs::HasKey("it"));
    EXPECT_FALSE(PlayerPrefs::HasKey("nul"));
}

TEST_F(PlayerPrefsTest, AMissingFolderAndFileAreCreated) {
    // Two folder levels are missing here, so creating only the last one would not be enough.
    file = (dir / "a" / "b" / "prefs.sqlite").string();
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 5);
    EXPECT_EQ(ReadRaw("coins"), "int:5");
    EXPECT_TRUE(log.empty());
}

TEST_F(PlayerPrefsTest, AnUnusableFileIsSetAsideWithItsSideFilesAndAFreshStoreWorks) {
    // One way to spoil the file. `make` is a plain function pointer, so the lambdas below cannot
    // capture and get the path as their argument.
    struct Case {
        const char* what;
        void (*make)(const std::string& file);
        // Set when `make` also leaves a "-wal" file, which must then move along with the main
        // file.
        bool withWal = false;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string& f) {
             WriteBytes(f, std::string("\x13\x37 not a database at all, just noise \xff\xfe") + std::string(4096, 'x'));
             WriteBytes(f + "-wal", "stale side file");
         },
         true},
        {"another program's database",
         [](const std::string& f) {
             // A sound SQLite database, so being readable is not enough: someone else's data must
             // be kept and not written into.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores (who TEXT, points INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a store whose table has other columns",
         [](const std::string& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE prefs (key TEXT, value TEXT); PRAGMA application_id = 1397182532; "
                          "PRAGMA user_version = 1",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a store holding a row without a kind",
         [](const std::string& f) {
             // `kind` is declared without NOT NULL here, otherwise SQLite would refuse the very
             // row this case is about.
             Sql(f,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT, value) WITHOUT ROWID; "
                 "PRAGMA application_id = 1397182532; PRAGMA user_version = 1; "
                 "INSERT INTO prefs VALUES ('coins', NULL, 5)");
         }},
        {"a store whose key order is damaged",
         [](const std::string& f) {
             // Rows laid down in reverse order, then the table declared in the normal one: a
             // quick check passes, lookups by key miss and a write makes a second "coins" row.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // Negating the comparison sorts keys downwards, so the rows are laid down as e, d,
             // coins, b, a. The collation is known to this connection only.
             sqlite3_create_collation(db, "reverse", SQLITE_UTF8, nullptr,
                                      [](void*, int na, const void* a, int nb, const void* b) {
                                          return -std::string_view(static_cast<const char*>(a), na)
                                                      .compare(std::string_view(static_cast<const char*>(b), nb));
                                      });
             // Used twice: with "COLLATE reverse" spliced in before ", kind" to create the table,
             // and unchanged as the declaration that later replaces it.
             const std::string table =
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
                 "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value NOT NULL) WITHOUT ROWID";
             sqlite3_exec(
                 db,
                 (table.substr(0, table.find(", kind")) + " COLLATE reverse" + table.substr(table.find(", kind")) +
                  "; PRAGMA application_id = 1397182532; PRAGMA user_version = 1; "
                  "INSERT INTO prefs VALUES ('a','int',1), ('b','int',2), ('coins','int',3), "
                  "('d','int',4), ('e','int',5)")
                     .c_str(),
                 nullptr, nullptr, nullptr);
             // The declaration goes inside an SQL string literal, so its own quotes are doubled:
             // 'int' becomes ''int''.
             std::string quoted;
             for (char ch : table) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
             char* error = nullptr;
             // Changing the text in sqlite_schema alters only how the table is declared; the rows
             // stay in reverse order. If this step failed, the file would not have the damage the
             // case describes, hence the check.
             sqlite3_exec(
                 db,
                 ("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + quoted + "' WHERE name = 'prefs'")
                     .c_str(),
                 nullptr, nullptr, &error);
             EXPECT_EQ(error, nullptr) << error;
             sqlite3_free(error);
             sqlite3_close(db);
         }},
        {"a truncated store",
         [](const std::string& f) {
             PlayerPrefs::Open(f);
             // 400 values of 200 bytes are 80,000 bytes, so cutting the file in half takes away
             // pages that hold rows.
             for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
             PlayerPrefs::Close();
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, so exactly one set-aside file can be expected
        // below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file);
        // Read after `make` and before Open, to show that setting the file aside does not alter a
        // byte. The log is cleared because the truncated case uses the store itself.
        std::string before = ReadBytes(file);
        log.clear();

        PlayerPrefs::Open(file);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(file), std::string::npos) << log[0];
        std::vector<std::string> asides;
        for (const fs::path& f : Files()) {
            std::string n = f.string();
            // Side files carry the same prefix and are filtered out, so that only main files are
            // counted.
            if (n.rfind("prefs.sqlite.damaged-", 0) == 0 && !n.ends_with("-wal") && !n.ends_with("-shm"))
                asides.push_back(n);
        }
        ASSERT_EQ(asides.size(), 1u);
        fs::path aside = asides[0];
        EXPECT_TRUE(fs::exists(file));
        // Compared inside EXPECT_TRUE so that a failure does not print the whole binary contents.
        EXPECT_TRUE(ReadBytes(dir / aside) == before) << "the set-aside file differs from the damaged one";
        if (c.withWal) {
            EXPECT_EQ(ReadBytes(dir / (aside.string() + "-wal")), "stale side file");
            // A stale "-wal" left beside the fresh store would belong to a different database.
            EXPECT_NE(ReadBytes(file + "-wal"), "stale side file");
        }

        // The truncated case wrote "key1"; the fresh store starts empty and does not pick up rows
        // from the damaged one.
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        PlayerPrefs::SetInt("coins", 9);
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 9);
        // Still the one line from the first Open: the fresh store is accepted, and the damaged
        // file beside it is not reported again.
        EXPECT_EQ(log.size(), 1u);
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, APipeInPlaceOfTheFileIsSetAsideWithoutBlocking) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Opening a pipe for reading waits for a writer: the store must not even try.
    PlayerPrefs::Open(file);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("set aside"), std::string::npos) << log[0];
    // The pipe itself was moved away and a real file now stands at the original path.
    EXPECT_TRUE(fs::is_regular_file(file));
    PlayerPrefs::SetInt("coins", 4);
    PlayerPrefs::Close();
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 4);
}

TEST_F(PlayerPrefsTest, TamperedNumbersReadAsTheNearestLimitNotTheirLowBits) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 1);
    PlayerPrefs::Close();
    // 4294967396 is 2^32 + 100, so keeping the low 32 bits would give a believable 100 coins;
    // -9000000000 would become -410065408. The store is closed meanwhile, so the next Open has to
    // load these rows.
    Sql(file,
        "INSERT OR REPLACE INTO prefs VALUES ('coins', 'int', 4294967396), ('debt', 'int', -9000000000), "
        "('huge', 'float', 1e300), ('name', 'string', 'Ann')");
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("debt"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetFloat("huge"), FLT_MAX);
    // Each correction and each wrong kind is said once, naming the key.
    EXPECT_EQ(PlayerPrefs::GetInt("name", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("name", 3), 3);
    const std::vector<std::string> expected = {
        "The stored key \"coins\" holds \"4294967396\", not an integer in range; it reads as 2147483647",
        "The stored key \"debt\" holds \"-9000000000\", not an integer in range; it reads as -2147483648",
        "The stored key \"huge\" holds \"1.0e+300\", not a float in range; it reads as "
        "340282346638528859811704183484516925440.000000",
        "The stored key \"name\" holds a string, not a int; it reads as its default"};
    // Sorted because the test fixes which lines appear, not the order they come in. An extra line
    // for the repeated read of "name" would still fail it.
    std::vector<std::string> sorted = log;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
}

TEST_F(PlayerPrefsTest, AFloatThatIsNotANumberIsRefusedAndTheKeyKept) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetFloat("musicValue", 0.3f);
    EXPECT_FALSE(PlayerPrefs::SetFloat("musicValue", std::nanf("")));
    EXPECT_EQ(PlayerPrefs::GetFloat("musicValue"), 0.3f);
    // Only the kind is compared, since how SQLite writes the number as text is not the point here.
    EXPECT_EQ(ReadRaw("musicValue").substr(0, 6), "float:");
    EXPECT_EQ(log, std::vector<std::string>{
                       "The stored key \"musicValue\" cannot hold a float that is not a number; it was not changed"});
    PlayerPrefs::Close();
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetFloat("musicValue"), 0.3f);
}

namespace {
/// Runs `body` in a child process whose files may not grow past `bytes` (a full disk as the
/// store meets it: every write that would grow a file fails), and returns what it printed.
std::string WithFullDisk(rlim_t bytes, const std::function<void()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails instead of killing the child. Only
        // the soft limit is lowered, so `body` may raise it again without special rights.
        rlimit limit{bytes, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::dup2(fds[1], 1);
        body();
        // _exit does not flush stdio, and output to a pipe is buffered, so without this the
        // printed text would be lost.
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(fds[1]);
    // Reads to the end before waiting, so a child with much to print cannot block on a full pipe.
    // The end arrives because the parent has closed its own write end.
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return out;
}
}

// A disk that is full at start once made the healthy store look damaged: it was set aside, no
// fresh one could be made, and the next start began at 0 coins. It is kept, the run says so,
// and once writes work again (here, after the limit is lifted) the run's keys are saved.
TEST_F(PlayerPrefsTest, AFullDiskKeepsAHealthyStoreAndTheRunSavesOnceItCan) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 5000);
    PlayerPrefs::SetInt("LevelsUnlocked", 7);
    PlayerPrefs::Close();
    const std::string healthy = ReadBytes(file);
    // A failed expectation in the child would not reach the parent's test result, so the child
    // prints what it finds and the parent checks the text.
    std::string out = WithFullDisk(0, [&] {
        Debug::SetEcho(false);
        std::vector<std::string> lines;
        Debug::AddListener([&](const std::string& l) { lines.push_back(l); });
        PlayerPrefs::Open(file);
        std::printf("coins %d\nproblem %s\n", PlayerPrefs::GetInt("coins"), PlayerPrefs::SaveProblem().c_str());
        PlayerPrefs::AddInt("coins", 100);
        rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &none);
        ::usleep(5'100'000);
        // This write must also bring out the coins added while nothing could be saved: the parent
        // later finds 5000 + 100 = 5100 beside "robot1".
        PlayerPrefs::SetInt("robot1", 1);
        std::printf("saved %s\n", PlayerPrefs::SaveProblem().empty() ? "yes" : "no");
        for (const auto& l : lines) std::printf("log %s\n", l.c_str());
        // Closed by hand because the child leaves through _exit, which runs no static destructors.
        PlayerPrefs::Close();
    });
    EXPECT_NE(out.find("coins 5000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("problem progress cannot be saved: "), std::string::npos) << out;
    EXPECT_NE(out.find("saved yes\n"), std::string::npos) << out;
    // The child prints its log lines too, so this also covers a message that calls the store
    // damaged.
    EXPECT_EQ(out.find("damaged"), std::string::npos) << out;
    for (const auto& f : Files()) EXPECT_EQ(f.string().find("damaged"), std::string::npos) << f;
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5100);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelsUnlocked"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("robot1"), 1);
    EXPECT_NE(healthy, "");
}

TEST_F(PlayerPrefsTest, AStoreSetAsideInErrorIsTakenBack) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 4200);
    PlayerPrefs::Close();
    const std::string aside = file + ".damaged-20260101-120000";
    // Nothing is left at the normal path, only a healthy store under a set-aside name, which Open
    // must find and move back.
    fs::rename(file, aside);
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 4200);
    EXPECT_EQ(PlayerPrefs::Path(), file);
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_EQ(log, std::vector<std::string>{"The store file " + aside +
                                            " that was set aside holds no damage; it was taken back as " + file});
    // A store that holds keys is never replaced, and a really damaged file stays aside.
    PlayerPrefs::Close();
    // The name is free again since the store was taken back, so the next Open meets a store with
    // keys and a bad file beside it.
    WriteBytes(aside, "not a database");
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 4200);
    EXPECT_TRUE(fs::exists(aside));
}

TEST_F(PlayerPrefsTest, AddingToABalanceStopsAtTheIntegerRange) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", INT_MAX - 100);
    // The plain sum would overflow an int; the result stops at INT_MAX, and the returned number is
    // also what is stored.
    EXPECT_EQ(PlayerPrefs::AddInt("coins", 2000), INT_MAX);
    EXPECT_EQ(ReadRaw("coins"), "int:" + std::to_string(INT_MAX));
    // Counts down from exactly INT_MAX: the 1900 coins cut off above are not remembered.
    EXPECT_EQ(PlayerPrefs::AddInt("coins", -500), INT_MAX - 500);
    PlayerPrefs::SetInt("coins", INT_MIN + 10);
    EXPECT_EQ(PlayerPrefs::AddInt("coins", -2000), INT_MIN);
    // For an absent key the third argument is the starting value: 1 + 100 = 101.
    EXPECT_EQ(PlayerPrefs::AddInt("absent", 100, 1), 101);
}

TEST_F(PlayerPrefsTest, AReadOnlyStoreKeepsItsKeysAndSaysProgressCannotBeSaved) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 700);
    PlayerPrefs::Close();
    // Without write permission for this user (root ignores the mode bits, so the file is made
    // immutable as well where the file system allows it).
    ::chmod(file.c_str(), 0444);
    // Remembers that the flag was set, because it has to be cleared again before TearDown can
    // delete the file.
    bool immutable = false;
    if (::geteuid() == 0) {
        immutable = std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) == 0;
        if (!immutable) GTEST_SKIP() << "cannot make a file read-only for root here";
    }
    PlayerPrefs::Open(file);
    const std::string expected = "progress cannot be saved: " + dir.string() + " is read-only";
    EXPECT_EQ(PlayerPrefs::SaveProblem(), expected);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 700);
    PlayerPrefs::SetInt("coins", 900);
    PlayerPrefs::SetInt("robot1", 1);
    // Writes still count for the rest of the run although they cannot be saved.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 900);
    PlayerPrefs::Close();
    if (immutable) std::system(("chattr -i '" + file + "'").c_str());
    ::chmod(file.c_str(), 0644);
    // Open and two writes all meet the same problem, yet it is reported once.
    EXPECT_EQ(std::count(log.begin(), log.end(), expected), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(log.size(), 1u) << "one line, not one per write: " << ::testing::PrintToString(log);
}
