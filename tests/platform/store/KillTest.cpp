#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

namespace {
namespace fs = std::filesystem;

constexpr int kAward = 100, kPrice = 60;

/// The child: awards coins and unlocks as fast as the store commits them, grouped as the game
/// groups them (an award's coins and total; a purchase's robot and price), buys a robot after
/// each award, and after each award says which it was on the pipe. It runs until it is killed.
[[noreturn]] void WriteForever(const std::string& file, int out) {
    Debug::SetEcho(false);
    PlayerPrefs::Open(file);
    for (;;) {
        int n = PlayerPrefs::GetInt("awards", 0) + 1;
        {
            PlayerPrefs::Batch award;
            PlayerPrefs::AddInt("coins", kAward);
            PlayerPrefs::AddInt("totalCoinsEarned", kAward);
            PlayerPrefs::SetInt("awards", n);
        }
        PlayerPrefs::SetInt("LevelsUnlocked", std::min(16, n / 4 + 1));
        PlayerPrefs::SetString("differnce", std::to_string(n) + ".00:00:00");
        {
            PlayerPrefs::Batch purchase;
            PlayerPrefs::SetInt("robot" + std::to_string(n), 1);
            PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins", 0) - kPrice);
        }
        std::string line = std::to_string(n) + "\n";
        if (::write(out, line.data(), line.size()) < 0) ::_exit(1);
    }
}

/// Everything the pipe holds until the writer is gone; the last whole number is the last award
/// whose every write had returned.
int LastReported(int in) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(in, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    size_t end = text.rfind('\n');
    if (end == std::string::npos) return 0;
    size_t start = text.rfind('\n', end - 1);
    return std::atoi(text.substr(start == std::string::npos ? 0 : start + 1, end).c_str());
}

bool Intact(const std::string& file) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
         sqlite3_step(stmt) == SQLITE_ROW &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}
}

// A writer of coins, purchases and unlocks is killed with SIGKILL at random moments, again and
// again on the same file: every reopen must find an intact store holding at least the last award
// whose writes had returned (and at most the one in flight), a total that is the sum of the
// awards, and a balance that paid for every robot owned. SKYGUARD_KILLS sets how many kills.
TEST(StoreKillTest, AKilledWriterNeverDamagesTheStoreNorLosesACommittedValue) {
    const int kills = std::getenv("SKYGUARD_KILLS") ? std::atoi(std::getenv("SKYGUARD_KILLS")) : 40;
    fs::path dir = fs::temp_directory_path() / ("skyguard-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "prefs.sqlite").string();
    const unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int damaged = 0, lost = 0, torn = 0, lastSeen = 0;
    std::vector<std::string> log;
    Debug::SetEcho(false);
    int listener = Debug::AddListener([&](const std::string& l) { log.push_back(l); });
    for (int k = 0; k < kills; ++k) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            WriteForever(file, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Wait for the first award, so that every kill lands among writes, then a random while.
        pollfd p{pipeFds[0], POLLIN, 0};
        ::poll(&p, 1, 5000);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int reported = LastReported(pipeFds[0]);
        ::close(pipeFds[0]);
        if (reported) lastSeen = reported;

        if (!Intact(file)) ++damaged;
        log.clear();
        PlayerPrefs::Open(file);
        int awards = PlayerPrefs::GetInt("awards", 0);
        bool ok = log.empty() && awards >= lastSeen && awards <= lastSeen + 1 &&
                  PlayerPrefs::GetInt("LevelsUnlocked", 1) >= std::min(16, (awards - 1) / 4 + 1);
        if (!ok) {
            ++lost;
            ADD_FAILURE() << "kill " << k << ": last award reported " << lastSeen << ", found " << awards << " with "
                          << PlayerPrefs::GetInt("coins", 0) << " coins; log: " << ::testing::PrintToString(log);
        }
        int owned = 0;
        for (int r = 1; r <= awards + 1; ++r) owned += PlayerPrefs::GetInt("robot" + std::to_string(r), 0);
        int total = PlayerPrefs::GetInt("totalCoinsEarned", 0), coins = PlayerPrefs::GetInt("coins", 0);
        if (total != kAward * awards || coins != total - kPrice * owned) {
            ++torn;
            ADD_FAILURE() << "kill " << k << ": " << awards << " awards, total " << total << ", " << owned
                          << " robots owned, " << coins << " coins";
        }
        lastSeen = awards;
        PlayerPrefs::Close();
    }
    Debug::RemoveListener(listener);
    Debug::SetEcho(true);
    std::printf("kill test: %d kills, %d awards, damaged %d, lost %d, torn %d\n", kills, lastSeen, damaged, lost, torn);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_GT(lastSeen, kills) << "the writer hardly wrote between kills";
    fs::remove_all(dir);
}
