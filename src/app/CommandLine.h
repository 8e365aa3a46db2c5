#pragma once
#include <optional>
#include <string>
#include <vector>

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
    bool flyCam = false;
    /// Start in this scene instead of the boot scene (test grounds, debugging).
    std::string scene;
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

    /// A scenario runs headless unless --window (or --offscreen) asks for rendering.
    bool IsHeadless() const { return headless || (!script.empty() && !window && !offscreen); }
};

/// Parses argv. On a bad option returns false with a one-line message in `error`.
bool ParseCommandLine(int argc, char** argv, Options& out, std::string& error);
/// The usage text printed with --help and after an error.
std::string Usage();
/// "skyguard 1.2.3", printed by --version.
std::string VersionLine();
