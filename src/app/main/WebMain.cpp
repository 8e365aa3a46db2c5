// The game in a browser page. The browser owns the frame loop: main() hands it one callback,
// which first waits for the stored files to come back from the browser's storage, then starts
// the game and runs one frame a call. The page address carries the command line:
// index.html?--level&3 runs as `skyguard --level 3`.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/ReplayPlayer.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/native/ToastPlugin.h"

namespace {
// Where the page's file system keeps what the desktop keeps in the data folder; the browser's
// IndexedDB holds it between visits.
constexpr const char* kDataDir = "/data";

struct WebGame {
    std::vector<std::string> words;
    Options options;
    std::unique_ptr<App> app;
    std::unique_ptr<ScenarioRunner> commands;
    bool started = false;
    bool watching = false;
    long long frames = 0;
};
WebGame* game = nullptr;

// The words of the page address after '?', split at '&' and decoded, one a line.
EM_JS(char*, AddressText, (), {
    var q = location.search.length > 1 ? location.search.substring(1) : "";
    var words = q.length ? q.split("&").map(function(w) { return decodeURIComponent(w.split("+").join(" ")); }) : [];
    var text = words.join(String.fromCharCode(10));
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

std::vector<std::string> AddressWords() {
    char* text = AddressText();
    std::string all(text);
    std::free(text);
    std::vector<std::string> words;
    size_t start = 0;
    while (!all.empty() && start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        words.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// How the run ended, for the page (which shows a failure) and its tests.
EM_JS(void, ReportStop, (const char* message, int code), {
    Module.skyguardVerdict = {message : UTF8ToString(message), code : code};
    if (Module.skyguardStopped) Module.skyguardStopped(Module.skyguardVerdict.message, code);
});

void Stop(const std::string& message, int code) {
    std::printf("skyguard: %s\n", message.c_str());
    ReportStop(message.c_str(), code);
    emscripten_cancel_main_loop();
}

// Keeps the canvas's drawing buffer at the size the page gives it, in device pixels.
void FollowPageSize() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    int width = static_cast<int>(cssWidth), height = static_cast<int>(cssHeight);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (width > 0 && height > 0 && (width != w || height != h)) SDL_SetWindowSize(window, width, height);
}

bool Start() {
    // The page's own defaults are set after the address's words are read, not added to them:
    // the words a restart carries on (Application::Restart) are then the address's alone.
    std::vector<std::string> args = {"skyguard"};
    args.insert(args.end(), game->words.begin(), game->words.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::string error;
    Options& options = game->options;
    if (!ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error)) {
        Stop(error, 2);
        return false;
    }
    if (options.assetsDir.empty()) options.assetsDir = "/assets";
    if (!options.headless && !options.offscreen) options.window = true;
    // A scenario starts from a fresh install in a folder of its own, as on a desktop; the
    // player's keys stay as they were.
    if (options.script.empty() && options.dataDir.empty()) options.dataDir = kDataDir;
    if (!options.script.empty()) {
        std::string text;
        if (!ScenarioRunner::ReadFile(options.script, text, error)) {
            Stop(error, 2);
            return false;
        }
        ScenarioRunner::ApplyHeader(text, options);
    }
    game->app = std::make_unique<App>(options);
    if (!game->app->Init(error)) {
        // A replay watched from the game that cannot be played leads back to the game, not to a
        // page that has stopped.
        if (!options.replay.empty() && !options.returnArgs.empty()) {
            std::printf("skyguard: %s\n", error.c_str());
            std::vector<std::string> back = {"skyguard"};
            back.insert(back.end(), options.returnArgs.begin(), options.returnArgs.end());
            Application::Restart(back);
        }
        Stop(error, 1);
        return false;
    }
    game->commands = std::make_unique<ScenarioRunner>(*game->app);
    if (!options.script.empty()) {
        // A scenario runs to its end inside this one call, as it does on a desktop; the page
        // is told how it went.
        int code = game->commands->Run(options.script);
        Stop(options.script + (code == 0 ? ": passed" : ": failed"), code);
        return false;
    }
    if (!game->app->Boot(error)) {
        Stop(error, 1);
        return false;
    }
    if (!options.replay.empty() && !options.IsHeadless()) {
        game->app->BeginWatching();
        game->watching = true;
    }
    std::printf("skyguard: started\n");
    return true;
}

// One drawn frame of a replay being watched. Its end goes back to the game it was watched from
// (EndWatching does not return then), or else says how it went.
void WatchFrame() {
    App& app = *game->app;
    // Reaching --replay-at runs undrawn frames: a slice of them a call keeps the page alive.
    if (app.WatchFrame(0.05)) return;
    app.EndWatching();
    const std::string& diverged = app.player()->divergence();
    Stop(diverged.empty() ? "the replay ended" : app.player()->path() + ": " + diverged, diverged.empty() ? 0 : 1);
}

// The text of a page value (Module[name]), or "" when it is unset.
EM_JS(char*, PageText, (const char* name), {
    var text = Module[UTF8ToString(name)] || "";
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

std::string PageString(const char* name) {
    char* text = PageText(name);
    std::string s(text);
    std::free(text);
    return s;
}

// Stored files that keep failing to reach the browser's storage are the player's to know, as
// a desktop's unwritable progress is: once each time they start failing.
void TellSaveProblem() {
    static bool told = false;
    bool failing = EM_ASM_INT({ return Module.skyguardSaveProblem ? 1 : 0; }) != 0;
    if (failing && !told) {
        std::string problem = PageString("skyguardSaveProblem");
        Debug::Log(problem);
        ToastPlugin::showToast(problem, 6.0);
    }
    told = failing;
}

void OneFrame(void*) {
    if (!game->started) {
        if (!EM_ASM_INT({ return Module.skyguardFilesReady ? 1 : 0; })) return;
        game->started = true;
        if (!Start()) return;
    }
    if (!game->app->Running()) {
        Stop(game->app->fatalError().empty() ? "the game quit" : game->app->fatalError(), 0);
        return;
    }
    FollowPageSize();
    TellSaveProblem();
    if (game->watching)
        WatchFrame();
    else
        game->app->Frame();
    ++game->frames;
    EM_ASM({ Module.skyguardFrames = $0; }, static_cast<double>(game->frames));
}
}

/// One command of the scenario language against the running game, for the page and its
/// tests: "ok", or why it failed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyguard_command(const char* line) {
    static std::string answer;
    if (!game || !game->commands) return "the game has not started";
    std::string error;
    answer = game->commands->RunLine(line, error) ? "ok" : error;
    return answer.c_str();
}

int main() {
    game = new WebGame();
    game->words = AddressWords();
    // src/app/main/web.js: IndexedDB behind the data folder, and sound woken by the first input.
    EM_ASM({ Module.skyguardMountStoredFiles(UTF8ToString($0)); }, kDataDir);
    EM_ASM({ Module.skyguardWakeSoundOnInput(); });
    emscripten_set_main_loop_arg(OneFrame, nullptr, 0, false);
    return 0;
}
