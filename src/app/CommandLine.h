#pragma once
#include <optional>
#include <string>
#include <vector>

/// The levels are numbered 0 (the tutorial) to this one; the level list in scene data holds
/// exactly these.
constexpr int LastLevel = 21;
/// Robots 0 to this one.
constexpr int LastRobot = 4;
/// Window sizes --size takes.
constexpr int MinWidth = 160, MinHeight = 120, MaxSide = 16384;

/// The options of the `skyguard` command.
struct Options {
    std::string dataDir;
    std::string settingsFile;
    std::string assetsDir;
    std::optional<int> level;
    std::optional<int> robot;
    bool headless = false;
    std::string script;
    std::optional<unsigned long long> seed;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::string screenshot;
    bool window = false;
    bool offscreen = false;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    /// --size was given: it wins over the stored window size for this run.
    bool sizeGiven = false;
    /// Benchmarks: the render scale the run will draw at (0: the stored or automatic one), known
    /// before the window opens so that it opens as it would for a player who chose that scale.
    float windowRenderScale = 0;
    bool flyCam = false;
    /// Start in this scene instead of the boot scene (test grounds, debugging).
    std::string scene;
    /// Echo the log to the terminal too (a scenario's run always does: its log is its report).
    bool verbose = false;
    /// Play this replay back instead of playing.
    std::string replay;
    /// Where a replay starts being shown (seconds of play, simulated up to there first), the
    /// view it is watched from ("robot", "free", "director") and whether the HUD is shown.
    std::optional<double> replayAt;
    std::string replayView = "robot";
    bool replayHud = true;
    /// Also write the run's replay here.
    std::string record;
    /// Headless frames take varying steps (whole microseconds, 8 to 33 ms), as a window's do.
    bool varyingSteps = false;
    /// --replay-return ARGS...: the command line to start again once the replay is watched (the
    /// game's WATCH REPLAY goes back to the game this way).
    std::vector<std::string> returnArgs;
    /// The command line as given, without the program's name.
    std::vector<std::string> args;
    bool help = false;
    bool version = false;
    /// Print the defaults of every registered field (for the content generators) and exit.
    bool dumpDefaults = false;
    /// Print the scenario language's commands, as README.md lists them, and exit.
    bool scenarioCommands = false;

    /// A scenario runs headless unless --window (or --offscreen) asks for rendering.
    bool IsHeadless() const { return headless || (!script.empty() && !window && !offscreen); }
};

/// Parses argv. On a bad option returns false with a one-line message in `error`.
bool ParseCommandLine(int argc, char** argv, Options& out, std::string& error);
/// The usage text printed with --help.
std::string Usage();
/// The line printed under an error in place of the whole usage.
std::string UsageHint();
/// "skyguard 1.2.3", printed by --version.
std::string VersionLine();
/// The scenario language's commands with their arguments, one "- `name ARGS`" line each, from
/// the runner's own table (README.md lists exactly this).
std::string ScenarioCommandList();
