#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fuzz.h"
#include "platform/analytics/AnalyticsError.h"
#include "platform/analytics/LocalAnalyticsSink.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/TextFile.h"
#include "platform/nav/NavMeshData.h"
#include "platform/store/PlayerPrefs.h"

// Every kind of file the game keeps in its data folder, as something other than the game left
// it: the first byte picks the file (store, log, analytics, clip cache, navigation cache) and
// whether it is the rest of the input as bytes, a pipe, a folder or a link (to /dev/zero, or out
// of the folder); then the game opens it as it does at start, at an event or at level load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("skyguard-fuzz-data-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::ofstream(d.parent_path() / ("skyguard-fuzz-outside-" + std::to_string(::getpid()))) << "outside";
        return d;
    }();
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* names[] = {"prefs.sqlite", "log.txt", "analytics.jsonl", "cache/sounds/blast.clip",
                           "cache/navmesh-GamePlay.bin"};
    const int kind = pick % 5;
    const fs::path file = dir / names[kind];
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(file.parent_path());
    switch ((pick / 5) % 6) {
        case 0:
            ::mkfifo(file.c_str(), 0600);
            break;
        case 1:
            fs::create_directories(file / "inside");
            break;
        case 2:
            fs::create_symlink("/dev/zero", file, ec);
            break;
        case 3:
            fs::create_symlink(dir.parent_path() / ("skyguard-fuzz-outside-" + std::to_string(::getpid())), file, ec);
            break;
        default: {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
    }
    switch (kind) {
        case 0:
            PlayerPrefs::Open(file.string());
            PlayerPrefs::GetInt("coins", 0);
            PlayerPrefs::AddInt("coins", 100);
            PlayerPrefs::Close();
            break;
        case 1:
            Debug::OpenFile(file.string());
            Debug::Log("a line");
            Debug::CloseFile();
            break;
        case 2:
            try {
                LocalAnalyticsSink(file.string()).Write(AnalyticsEvent{"level_start", {}, {}, 0});
            } catch (const AnalyticsError&) {
            }
            break;
        case 3:
            AudioClip::ClearCache();
            AudioClip::SetCacheFolder((dir / "cache" / "sounds").string());
            AudioClip::Load("blast");
            AudioClip::SetCacheFolder("");
            break;
        default: {
            std::string text, why;
            if (TextFile::Read(file.string(), TextFile::kMaxCacheBytes, text, why))
                NavMeshData::Deserialize(std::vector<uint8_t>(text.begin(), text.end()), 0, &why);
        }
    }
    // A link out of the folder is never written through.
    std::ifstream outside(dir.parent_path() / ("skyguard-fuzz-outside-" + std::to_string(::getpid())));
    if (std::string((std::istreambuf_iterator<char>(outside)), {}) != "outside") __builtin_trap();
    return 0;
}
