// Measures the key-value store on a real file: how long a committed write takes (each one is
// synced to disk), how fast reads are, and how long opening a store of many keys takes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

// Times the store in stages on one scratch file: opening it new, overwriting one key, reading that
// key back, and reopening after many keys were added. The stages depend on their order, since each
// works on what the one before left in the file.
int main() {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;
    auto dir = fs::temp_directory_path() / "skyguard-store-bench";
    // A file left by an earlier run would make the first open one of a full store.
    fs::remove_all(dir);
    std::string file = (dir / "prefs.sqlite").string();
    Debug::SetEcho(false);

    auto t0 = Clock::now();
    PlayerPrefs::Open(file);
    double openEmpty = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

    const int writes = 300;
    t0 = Clock::now();
    for (int i = 0; i < writes; ++i) PlayerPrefs::SetInt("coins", i);
    double perWrite = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / writes;

    // Untimed filling: these 1000 keys and "coins" make the 1001 of the last open.
    for (int i = 0; i < 1000; ++i) PlayerPrefs::SetString("key" + std::to_string(i), "value " + std::to_string(i));
    const int reads = 1000000;
    long sum = 0;
    t0 = Clock::now();
    // Printing the sum keeps the reads from being optimised away; with 299 written last it should
    // be 299000000.
    for (int i = 0; i < reads; ++i) sum += PlayerPrefs::GetInt("coins", 0);
    double perRead = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / reads;

    PlayerPrefs::Close();
    t0 = Clock::now();
    PlayerPrefs::Open(file);
    double openFull = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    PlayerPrefs::Close();

    std::printf("open a new store: %.2f ms\n", openEmpty);
    std::printf("committed write: %.1f us each (%d writes)\n", perWrite, writes);
    std::printf("read: %.1f ns each (checksum %ld)\n", perRead, sum);
    std::printf("open a store of 1001 keys: %.2f ms\n", openFull);
    std::printf("STORE_SUMMARY open_ms=%.2f write_us=%.1f read_ns=%.1f open_1001_ms=%.2f\n", openEmpty, perWrite,
                perRead, openFull);
    fs::remove_all(dir);
    return 0;
}
