#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

class Engine;
class ReplayPlayer;
class ReplayRecorder;
class ReplayViewer;
class ScenarioRunner;
struct AppModules;

/// The running game: data folder, log, settings, stored keys, the engine with its modules and
/// the frame loop, headless or in a window.
class App {
public:
    explicit App(Options options);
    ~App();

    /// Prepares everything before the first frame. Returns false with a one-line message;
    /// `badOption` tells whether the command line was at fault (a data folder that cannot be
    /// used), so that the usage is worth showing.
    bool Init(std::string& error, bool* badOption = nullptr);
    /// Loads the boot scene, which leads into "GamePlay".
    bool Boot(std::string& error);
    /// One frame: events, the engine's frame, presenting. Headless frames are 1/60 s.
    void Frame();
    /// The whole run of `skyguard` without a scenario; returns the exit code.
    int Run();
    /// False once the window is closed or the game asked to quit.
    bool Running() const;
    bool Headless() const { return options_.IsHeadless(); }
    bool CanRender() const;
    /// Writes a PNG of the last frame; false with a message when nothing renders.
    bool Screenshot(const std::string& path, std::string& error);
    const Options& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }
    /// Plays the replay of --replay to its end; returns the exit code (1 when it diverged).
    int RunReplay();
    /// Watching the replay of --replay one drawn frame a call, for a caller that owns the frame
    /// loop (a browser): Begin after Boot; WatchFrame until it returns false, spending at most
    /// about `seekSeconds` a call on reaching --replay-at; then End, which starts the game
    /// again when the player left a replay watched from it.
    void BeginWatching();
    bool WatchFrame(double seekSeconds);
    void EndWatching();
    const ReplayPlayer* player() const { return player_.get(); }
    /// The run went wrong (a failed scenario, an abnormal end): its replay is kept where the
    /// data folder's clean-up leaves it, and the path is printed.
    void KeepReplay();
    /// How the run stands: "level 3 complete", "level 3 failed", "level 3 unfinished", "menus".
    static std::string RunResult();
    ReplayRecorder* recorder() { return recorder_.get(); }
    /// The scene could not be loaded: the run must stop with this message.
    const std::string& fatalError() const { return fatal_; }

    static constexpr double HeadlessFrame = 1.0 / 60.0;

    /// Where F12's screenshots go: the XDG pictures folder's Skyguard folder.
    static std::string ScreenshotFolder();

private:
    void Shutdown();
    static void CatchQuitSignals();
    void ApplyOptions(const struct PlayerOptions& o);
    void DesktopKeys();
    void CapFrameRate();
    Options options_;
    std::string dataDir_;
    bool removeDataDirAtExit_ = false;
    std::string fatal_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AppModules> modules_;
    bool shutDown_ = false;
    bool saveNoticeShown_ = false;
    bool startupLogged_ = false;
    unsigned long long lastTicks_ = 0;
    /// render.scale of settings.toml, or the renderer's choice for this GPU: used while the
    /// player leaves the render scale to the game.
    float autoRenderScale_ = 1.0f;
    int frameCap_ = 0;
    bool frameTimesShown_ = false;
    Ref<GameObject> frameTimes_;
    double nextFrameDue_ = 0;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<ReplayPlayer> player_;
    uint64_t stepNoise_ = 0x9E3779B97F4A7C15ull;
    std::unique_ptr<ReplayViewer> viewer_;
    /// Runs the recorded scenario commands of a replay.
    std::unique_ptr<ScenarioRunner> replayCommands_;
    void RunReplayCommands();
    bool replayScreenshotTaken_ = false;
    bool watchSeeking_ = false;
    double watchLast_ = 0, watchOwed_ = 0;
    void PollEvents();
    void WatchReplay();
    [[noreturn]] void RestartReplayAt(double seconds);
    bool watchReplayAsked_ = false;
    void WatchThisRun();
    void AskSaveName();
    void SaveWatchedReplay(const std::string& name);
    /// A replay chosen in the main menu's list, watched once the frame is over.
    std::string openReplayPath_;
    void OpenChosenReplay();
    [[noreturn]] void ExecInto(std::vector<std::string> args);
    /// --replay: reads the file (a saved one by its name too) and takes its seed and size.
    bool OpenReplay(std::string& error);
    /// The stored keys and the clock the replayed run started from.
    void StartFromReplay();
    void StartRecording();
    void FinishRecording();
};
