#include "platform/core/Application.h"

#include <algorithm>
#include <map>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/eventloop.h>
#else
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;
#endif

#ifdef __EMSCRIPTEN__
std::string Application::platform() { return "Web"; }
#else
std::string Application::platform() { return "Linux"; }
#endif

void Application::OpenURL(const std::string& url) {
    lastOpenedURL = url;
    Debug::Log("Opening " + url);
    if (!allowLaunch) return;
    // Links come from settings and data: plain http (readable and changeable on the way) and
    // other schemes (files, scripts) are never handed to the desktop.
    if (!url.starts_with("https://")) {
        Debug::Log("Not opening a link that is not https: " + url);
        return;
    }
#ifdef __EMSCRIPTEN__
    // A new tab, with no way back to this page. Browsers allow it for a few seconds after a
    // click, which is when the game asks.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
    // The link goes to the launcher as one argument: nothing in it reaches a shell.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Debug::Log("Could not start xdg-open for " + url);
        return;
    }
    // The launcher hands the link on and exits; someone must collect its exit, or it stays a
    // zombie for the rest of the run. A waiting thread does that without holding up the frame.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
#endif
}

int Application::WorkerThreads() {
#ifdef __EMSCRIPTEN__
    // A thread beyond the page's pool would need the browser's event loop to start, which the
    // joining main thread holds: the pool is sized for this many per job.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#endif
}

void Application::FilesChanged() {
#ifdef __EMSCRIPTEN__
    // The page's file system lives on its main thread; a write from another thread asks it there.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.skyguardSyncFiles) Module.skyguardSyncFiles();
    });
#endif
}

void Application::Restart(std::vector<std::string> args) {
#ifdef __EMSCRIPTEN__
    // The page reads its command line from its address (src/app/main/web.js): the same page
    // with these words is the program started again, once the data folder it will read is in
    // the browser's storage. Nothing more runs here meanwhile.
    std::string words;
    for (size_t i = 1; i < args.size(); ++i) words += args[i] + '\n';
    EM_ASM({ Module.skyguardRestart(UTF8ToString($0)); }, words.c_str());
    emscripten_cancel_main_loop();
    emscripten_unwind_to_js_event_loop();
#else
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "skyguard: cannot start %s again: %s\n", args.empty() ? "" : args[0].c_str(),
                 std::strerror(errno));
    std::exit(1);
#endif
}

void Application::Quit() {
    if (Engine::Exists()) Engine::Get().Quit();
}

namespace {
std::map<std::string, std::function<void()>>& QuitHooks() {
    static std::map<std::string, std::function<void()>> hooks;
    return hooks;
}
}

void Application::AtQuit(const std::string& key, std::function<void()> save) { QuitHooks()[key] = std::move(save); }

void Application::RunQuitHooks() {
    auto hooks = QuitHooks();
    for (auto& [key, save] : hooks)
        if (save) save();
}
