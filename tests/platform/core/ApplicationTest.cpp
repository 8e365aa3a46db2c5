#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace {
namespace fs = std::filesystem;

/// Children of this process that have exited and were not waited for.
int Zombies() {
    int n = 0;
    for (auto& e : fs::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // pid (comm) state ppid ...: the name may hold spaces, so read after the last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        if (state == 'Z' && ppid == ::getpid()) ++n;
    }
    return n;
}
}

TEST(ApplicationTest, AnOpenedLinkLeavesNoZombieBehind) {
    fs::path bin = fs::temp_directory_path() / ("skyguard-fake-opener-" + std::to_string(::getpid()));
    fs::remove_all(bin);
    fs::create_directories(bin);
    fs::path seen = bin / "opened.txt";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << seen.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    Debug::SetEcho(false);
    Application::allowLaunch = true;

    for (int i = 0; i < 3; ++i) Application::OpenURL("https://links.example/page?x=1&y=2");
    // Only https reaches the desktop: nothing else is even started.
    for (const char* refused : {"http://links.example/plain", "file:///etc/passwd", "javascript:alert(1)"})
        Application::OpenURL(refused);
    // Wait until all three openers have written their line and every one of them is reaped: an
    // opener that exits after the first check would otherwise be seen as a zombie for a moment.
    auto linesSeen = [&] {
        std::ifstream lines(seen);
        int n = 0;
        for (std::string l; std::getline(lines, l);) ++n;
        return n;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((linesSeen() < 3 || Zombies() > 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    Application::allowLaunch = false;
    ::setenv("PATH", oldPath.c_str(), 1);
    Debug::SetEcho(true);
    std::ifstream in(seen);
    std::string opened;
    std::getline(in, opened);
    EXPECT_EQ(opened, "https://links.example/page?x=1&y=2");
    EXPECT_EQ(linesSeen(), 3);
    EXPECT_EQ(Zombies(), 0);
    fs::remove_all(bin);
}
