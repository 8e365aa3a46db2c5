#include "platform/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <map>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

extern char** environ;

std::string Application::platform() { return "Linux"; }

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
