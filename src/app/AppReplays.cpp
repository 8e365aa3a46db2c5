// The app's replays: recording every run and keeping the last ones, playing a replay back
// (headless to its end, or watched in a window from any view), saving it under a name, the
// scenario commands a replay does again, and the restarts into a replay and back.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>

#include "app/App.h"
#include "app/AppParts.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayViewer.h"
#include "app/ScenarioRunner.h"
#include "menus/ReplayLibrary.h"
#include "menus/ReplayListScreen.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Value.h"
#include "platform/native/ToastPlugin.h"
#include "platform/render/Screen.h"
#include "platform/store/PlayerPrefs.h"
#include "session/GameConstants.h"

namespace fs = std::filesystem;

namespace {
/// Runs whose replays the data folder keeps (a player's saved ones come on top).
constexpr size_t kKeptRuns = 20;
}

bool App::OpenReplay(std::string& error) {
    player_ = std::make_unique<ReplayPlayer>();
    // A saved replay is opened by its file name too: `--replay My_best_run`.
    std::string dir = (options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir) + "/replays/";
    std::error_code ec;
    if (!fs::exists(options_.replay, ec) && fs::exists(dir + "saved-" + options_.replay + ".sgr", ec))
        options_.replay = dir + "saved-" + options_.replay + ".sgr";
    if (!player_->Open(options_.replay, GameVersion(), error)) return false;
    // A replay runs again only the commands a scenario records, never one that writes files.
    for (const ReplayCommand& c : player_->replay().commands) {
        std::string name = c.line.substr(0, c.line.find(' '));
        const ScenarioRunner::Command* command = ScenarioRunner::FindCommand(name);
        if (!command || !command->recorded) {
            error = options_.replay + ": section CMDS: '" + name + "' is not a command a replay runs";
            return false;
        }
    }
    // The run starts from what the recording started from, whatever the command line says.
    const Replay& r = player_->replay();
    options_.seed = r.seed;
    options_.width = r.width;
    options_.height = r.height;
    options_.sizeGiven = true;
    options_.level.reset();
    return true;
}

void App::StartFromReplay() {
    const Replay& r = player_->replay();
    PlayerPrefs::DeleteAll();
    for (const PlayerPrefs::Entry& e : r.prefs) {
        if (e.kind == 0) PlayerPrefs::SetInt(e.key, e.intValue);
        if (e.kind == 1) PlayerPrefs::SetFloat(e.key, e.floatValue);
        if (e.kind == 2) PlayerPrefs::SetString(e.key, e.stringValue);
    }
    // The daily reward and anything else on the calendar see the day the run was played.
    DateTime::clockOffsetTicks = 0;
    DateTime::clockOffsetTicks = r.clockTicks - DateTime::UtcNowTicks();
}

void App::RunReplayCommands() {
    for (const std::string& line : player_->TakeCommands()) {
        if (!replayCommands_) replayCommands_ = std::make_unique<ScenarioRunner>(*this);
        std::string error;
        if (!replayCommands_->RunLine(line, error))
            player_->Diverge("the replay diverged before frame " + std::to_string(player_->frame()) +
                             ": the recorded command \"" + line + "\" failed: " + error);
    }
}

void App::OpenChosenReplay() {
    std::string path = std::move(openReplayPath_);
    openReplayPath_.clear();
    std::vector<std::string> args = {"/proc/self/exe", "--replay", path};
    if (!options_.assetsDir.empty()) args.insert(args.end(), {"--assets", options_.assetsDir});
    args.emplace_back("--replay-return");
    for (const std::string& a : options_.args) args.push_back(a);
    ExecInto(args);
}

void App::WatchThisRun() {
    watchReplayAsked_ = false;
    std::string error;
    if (!recorder_ || !recorder_->Write(error)) {
        Debug::Log("The replay cannot be shown: " + (error.empty() ? std::string("nothing was recorded") : error));
        return;
    }
    // The level's start is reached undrawn; the player watches from there, and comes back to
    // the game (its menus) afterwards.
    std::vector<std::string> args = {"/proc/self/exe", "--replay", recorder_->path(), "--replay-at",
                                     std::to_string(recorder_->lastLevelStart())};
    if (!options_.assetsDir.empty()) args.insert(args.end(), {"--assets", options_.assetsDir});
    args.emplace_back("--replay-return");
    for (const std::string& a : options_.args) args.push_back(a);
    Debug::Log("Watching the replay " + recorder_->path());
    ExecInto(args);
}

int App::RunReplay() {
    std::string error;
    if (!Boot(error)) {
        std::fprintf(stderr, "skyguard: %s\n", error.c_str());
        return 1;
    }
    const std::string& file = player_->path();
    if (!Headless()) {
        WatchReplay();
    } else {
        while (Running() && !player_->Done() && player_->divergence().empty()) {
            if (options_.seconds && Time::unscaledTime() + 1e-9 >= *options_.seconds) break;
            Frame();
        }
    }
    if (viewer_ && player_->divergence().empty() && (viewer_->quitRequested() || !player_->Done())) {
        std::fprintf(stderr, "%s: watched up to frame %lld of %zu\n", file.c_str(),
                     static_cast<long long>(player_->frame()), player_->replay().steps.size());
        if (!options_.screenshot.empty() && !replayScreenshotTaken_ && !Screenshot(options_.screenshot, error)) {
            std::fprintf(stderr, "skyguard: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!fatal_.empty()) {
        std::fprintf(stderr, "skyguard: %s\n", fatal_.c_str());
        return 1;
    }
    if (!player_->divergence().empty()) {
        std::fprintf(stderr, "skyguard: %s: %s\n", file.c_str(), player_->divergence().c_str());
        return 1;
    }
    if (!player_->Done()) {
        std::fprintf(stderr, "skyguard: %s: stopped at frame %lld of %zu\n", file.c_str(),
                     static_cast<long long>(player_->frame()), player_->replay().steps.size());
        return 1;
    }
    std::string result = RunResult();
    if (!player_->CheckEnd(result, error)) {
        std::fprintf(stderr, "skyguard: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::fprintf(stderr,
                 "%s: replayed %lld frames (%.1f s); the state matched the recording at every second (%d checks); %s\n",
                 file.c_str(), static_cast<long long>(player_->frame()), player_->replay().Duration(),
                 player_->checksumsMatched(), result.c_str());
    if (!options_.screenshot.empty() && !replayScreenshotTaken_ && !Screenshot(options_.screenshot, error)) {
        std::fprintf(stderr, "skyguard: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

void App::WatchReplay() {
    BeginWatching();
    while (WatchFrame(std::numeric_limits<double>::infinity())) {
    }
    EndWatching();
}

void App::BeginWatching() {
    viewer_ = std::make_unique<ReplayViewer>();
    viewer_->SetView(options_.replayView == "free"       ? ReplayViewer::View::Free
                     : options_.replayView == "director" ? ReplayViewer::View::Director
                                                         : ReplayViewer::View::Robot);
    viewer_->SetHudShown(options_.replayHud);
    // Where the watching starts is reached the way the run got there: frame by frame, undrawn.
    engine_->drawFrames = false;
    watchSeeking_ = true;
}

bool App::WatchFrame(double seekSeconds) {
    using Clock = std::chrono::steady_clock;
    auto runFrame = [this] {
        Frame();
        viewer_->Watch();
    };
    if (watchSeeking_) {
        const auto until = Clock::now() + std::chrono::duration<double>(std::min(seekSeconds, 1e6));
        while (options_.replayAt && Running() && !player_->Done() && Time::unscaledTime() + 1e-9 < *options_.replayAt) {
            if (Clock::now() >= until) return true;
            runFrame();
        }
        watchSeeking_ = false;
        watchLast_ = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        watchOwed_ = 0;
    }
    if (!Running() || viewer_->quitRequested() || !player_->divergence().empty()) return false;
    if (options_.seconds && Time::unscaledTime() + 1e-9 >= *options_.seconds) return false;
    if (options_.frames && player_->frame() >= *options_.frames) return false;
    PollEvents();
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    double real = std::min(0.25, now - watchLast_);
    watchLast_ = now;
    double& owed = watchOwed_;
    if (viewer_->TakeSave()) AskSaveName();
    if (double jump = viewer_->TakeJump(); jump > 0) {
        double target = Time::unscaledTime() + jump;
        while (Running() && !player_->Done() && Time::unscaledTime() < target) runFrame();
    } else if (jump < 0) {
        // Back in time is the run again from its start, in a fresh process: the only state
        // that is certainly the recorded one is the one it started from.
        RestartReplayAt(std::max(0.0, Time::unscaledTime() + jump));
    }
    if (player_->Done()) {
        owed = 0;
    } else if (options_.offscreen) {
        // No one watches an offscreen run: a recorded frame per drawn frame, so that its
        // screenshots land on the same frames every time.
        owed = player_->NextStep();
    } else if (viewer_->naming()) {
        owed = 0;  // the player is typing a name
    } else if (viewer_->paused()) {
        owed = viewer_->TakeStep() ? player_->NextStep() : 0;
    } else {
        owed += real * viewer_->speed();
    }
    for (int n = 0; n < 16 && !player_->Done() && owed + 1e-9 >= player_->NextStep(); ++n) {
        owed -= player_->NextStep();
        runFrame();
    }
    // A slow draw does not pile up frames to catch up on, but a long recorded frame (a level's
    // load) must stay reachable: the time owed may grow to the next frame's step.
    owed = std::min(owed, std::max(0.1, player_->NextStep()));
    const bool last = (options_.seconds && Time::unscaledTime() + 1e-9 >= *options_.seconds) ||
                      (options_.frames && player_->frame() >= *options_.frames) ||
                      (options_.offscreen && player_->Done());
    if (modules_->render) modules_->render->uiShown = viewer_->hudShown();
    viewer_->BeforeDraw(options_.offscreen ? player_->NextStep() : real);
    engine_->DrawOnly();
    // A screenshot draws the frame again: from the view being watched, so before it is put away.
    if (last && !options_.screenshot.empty()) {
        std::string error;
        if (!Screenshot(options_.screenshot, error)) std::fprintf(stderr, "skyguard: %s\n", error.c_str());
        replayScreenshotTaken_ = true;
    }
    viewer_->AfterDraw();
    if (last) return false;
#ifndef __EMSCRIPTEN__
    // (The browser paces its own frames.)
    if (!options_.offscreen && player_->Done()) std::this_thread::sleep_for(std::chrono::milliseconds(15));
#endif
    return true;
}

void App::EndWatching() {
    if (modules_->render) modules_->render->uiShown = true;
    // Watched from the game's WATCH REPLAY: back to the game, also when the replay went its own
    // way (said first), rather than ending the game the player came from.
    const std::string& diverged = player_->divergence();
    if (!options_.returnArgs.empty() && (viewer_->quitRequested() || !diverged.empty()) && !options_.offscreen) {
        if (!diverged.empty()) {
            std::fprintf(stderr, "skyguard: %s: %s\n", player_->path().c_str(), diverged.c_str());
            Debug::Log("The replay stopped: " + diverged);
        }
        std::vector<std::string> args = {"/proc/self/exe"};
        args.insert(args.end(), options_.returnArgs.begin(), options_.returnArgs.end());
        ExecInto(args);
    }
}

void App::AskSaveName() {
    if (viewer_->naming()) return;
    viewer_->SetNaming(ReplayNamePanel::Show(ReplayLibrary::DefaultName(player_->replay()),
                                             [this](const std::string& name) { SaveWatchedReplay(name); }));
}

void App::SaveWatchedReplay(const std::string& name) {
    // In the player's own data folder (a replay plays in a temporary one); saved replays are
    // never cleared with the old runs.
    std::string folder = (options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir) + "/replays";
    std::string path, error;
    if (ReplayLibrary::Save(player_->replay(), name, folder, path, error)) {
        Debug::Log("Replay saved as " + path);
        ToastPlugin::showToast("Replay saved");
    } else {
        Debug::Log("The replay cannot be saved: " + error);
        ToastPlugin::showToast("The replay cannot be saved");
    }
}

void App::RestartReplayAt(double seconds) {
    std::vector<std::string> args = {"/proc/self/exe",        "--replay",      player_->path(),    "--replay-at",
                                     std::to_string(seconds), "--replay-view", options_.replayView};
    if (!options_.assetsDir.empty()) args.insert(args.end(), {"--assets", options_.assetsDir});
    if (!viewer_->hudShown()) args.emplace_back("--replay-no-hud");
    if (options_.offscreen) args.emplace_back("--offscreen");
    if (!options_.returnArgs.empty()) {
        args.emplace_back("--replay-return");
        args.insert(args.end(), options_.returnArgs.begin(), options_.returnArgs.end());
    }
    Debug::Log("Replay: back to " + std::to_string(seconds) + " s, from the start");
    ExecInto(args);
}

std::string App::RunResult() {
    std::string level = "level " + std::to_string(GameConstants::currentLevel);
    if (GameConstants::levelComplete) return level + " complete";
    if (GameConstants::levelFailed) return level + " failed";
    if (Engine::Exists() && Engine::Get().sceneName() == "GamePlay") return level + " unfinished";
    return "no level finished";
}

void App::StartRecording() {
    if (recorder_) return;  // a second boot goes on with the same recording
    Replay h;
    h.gameVersion = GameVersion();
    h.dataVersion = ReplayRecorder::DataVersion();
    h.seed = options_.seed.value_or(Random::StartSeed);
    h.clockTicks = DateTime::UtcNowTicks();
    h.width = Screen::width();
    h.height = Screen::height();
    h.prefs = PlayerPrefs::All();
    if (auto* fields = TypeRegistry::Get().FindStatics("GameConstants"))
        for (const StaticFieldInfo& f : *fields) h.session.emplace_back(f.name, f.write().ToString());
    // The last runs are kept, the oldest going first; a player's saved ones are never touched.
    std::string folder = dataDir_ + "/replays";
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<fs::path> runs;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with("run-") && name.ends_with(".sgr")) runs.push_back(it->path());
    }
    std::sort(runs.begin(), runs.end());
    for (size_t i = 0; i + kKeptRuns - 1 < runs.size(); ++i) fs::remove(runs[i], ec);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    recorder_ = std::make_unique<ReplayRecorder>();
    recorder_->Start(std::move(h), folder + "/run-" + stamp + "-" + std::to_string(::getpid()) + ".sgr");
    ReplayRecorder::KeepOnCrash(recorder_.get());
}

void App::FinishRecording() {
    if (!recorder_) return;
    std::string error;
    if (!recorder_->Finish(RunResult(), error)) Debug::Log(error);
    if (!options_.record.empty() && !recorder_->WriteCopy(options_.record, error))
        std::fprintf(stderr, "skyguard: %s\n", error.c_str());
    ReplayRecorder::KeepOnCrash(nullptr);
}

void App::KeepReplay() {
    if (!recorder_ || recorder_->path().empty()) return;
    std::string kept;
    std::error_code ec;
    if (removeDataDirAtExit_) {
        // The data folder goes when the run ends: the replay moves out of it first.
        std::string base = options_.script.empty() ? "run" : fs::path(options_.script).stem().string();
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        kept = (fs::temp_directory_path(ec) / ("skyguard-replay-" + base + "-" + stamp + ".sgr")).string();
    } else {
        fs::path p = recorder_->path();
        std::string name = p.filename().string();
        if (name.starts_with("run-")) name = "kept-" + name.substr(4);
        kept = (p.parent_path() / name).string();
    }
    std::string error;
    if (!recorder_->MoveTo(kept, error)) {
        std::fprintf(stderr, "skyguard: %s\n", error.c_str());
        return;
    }
    std::fprintf(stderr, "skyguard: the replay of this run is kept at %s (attach it to a bug report)\n", kept.c_str());
}
