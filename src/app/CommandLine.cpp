/*
 * Turns the command line into Options and builds the texts for the help, version and scenario
 * command listings. ParseCommandLine walks the arguments once from left to right, stores each in
 * its field and stops at the first bad one with a message for the caller. Rules that involve two
 * options are checked after the walk, so the order they were typed in does not matter. Nothing
 * here prints or exits: a flag such as --help is only recorded. The app's replay restarts build
 * command lines that are read back here, so their spelling must stay in step with this parser.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/ScenarioRunner.h"

namespace {
// Succeeds only if the whole text is one number that fits: "12x" stops at the x, short of the end,
// and is refused. The range is left to the caller, and out may be overwritten even on failure.
bool ParseInt(const std::string& s, long long& out) {
    // With nothing to convert, strtoll leaves end at the start, which for an empty text is also
    // its end, so it would pass as 0. "--size x720" gets here with an empty width.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a leftover error would refuse a good
    // number.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end == s.c_str() + s.size();
}

// Takes whatever strtod does, including "1e3", "inf" and "nan", so each caller has to rule out the
// values it cannot use.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}
}

std::string Usage() {
    // Level and robot limits come from the constants the parser checks against. The size limits
    // further down are typed into the text, so a change to MinWidth, MinHeight or MaxSide must be
    // made there too.
    const std::string levels =
        "(0 to " + std::to_string(LastLevel) + ") and robot K (0 to " + std::to_string(LastRobot) + ")";
    return "usage: skyguard [options]\n"
           "  --data-dir DIR       stored keys, log and analytics (default: $XDG_DATA_HOME/skyguard)\n"
           "  --settings FILE      settings overriding assets/settings.toml\n"
           "  --assets DIR         the game's data (found next to the program or in the source tree)\n"
           "  --level N [--robot K] start straight in play with level N " +
           levels +
           "\n"
           "  --headless           no window and no audio device; frames of 1/60 s as fast as possible\n"
           "  --script FILE        run a scenario (headless unless --window); exit 0 on pass, 1 on failure\n"
           "  --seed N             seed of the random generator\n"
           "  --seconds S          stop after S seconds\n"
           "  --frames N           stop after N frames\n"
           "  --screenshot FILE    write a PNG of the last frame on exit\n"
           "  --window             with --script: run the scenario in a real window\n"
           "  --offscreen          render without any display, for screenshots in CI (frames of 1/60 s)\n"
           "  --fullscreen         fullscreen window\n"
           "  --size WxH           window size (default 1280x720; 160x120 to 16384x16384)\n"
           "  --fly-cam            free-flying camera to look around the city\n"
           "  --scene NAME         start in assets/scenes/NAME.json instead of the boot scene\n"
           "  --verbose            echo the log (log.txt in the data folder) to the terminal\n"
           "  --replay FILE        play a recorded run back (in a window unless --headless or --offscreen)\n"
           "  --replay-at S        with --replay: start watching at S seconds of play\n"
           "  --replay-view V      with --replay: watch from the robot's, a free or the director's camera\n"
           "  --replay-no-hud      with --replay: hide the HUD\n"
           "  --record FILE        write this run's replay to FILE (besides the data folder's replays/)\n"
           "  --varying-steps      headless frames of varying length, as a window gives (tests of replays)\n"
           "  --version            print the version and exit\n"
           "  --dump-defaults      print the default of every field scene data can set, and exit\n"
           "  --scenario-commands  print the commands a scenario file can use, and exit\n"
           "  --help               this text\n";
}

#ifndef SKYGUARD_VERSION
// Used when the build does not define the version, so that VersionLine still compiles.
#define SKYGUARD_VERSION "unknown"
#endif

// One Markdown list item per command, with its arguments after a space only if it has some.
std::string ScenarioCommandList() {
    std::string out;
    for (const auto& c : ScenarioRunner::Commands())
        out += "- `" + c.name + (c.arguments.empty() ? "" : " " + c.arguments) + "`\n";
    return out;
}

std::string UsageHint() { return "try 'skyguard --help' for the options\n"; }

std::string VersionLine() { return std::string("skyguard ") + SKYGUARD_VERSION + "\n"; }

// On false, error holds the reason and o may be partly filled, so it should not be used. Options
// not given keep the values o came with, and a repeated option takes its last value.
bool ParseCommandLine(int argc, char** argv, Options& o, std::string& error) {
    // Kept whole, without the program's name, so that a replay restart can append them after
    // --replay-return. With argc 0 there is no name to skip, and starting at 1 would put the
    // beginning past the end.
    o.args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves the loop's own i onto the value, so the next round starts after it. The next
        // argument is taken whatever it looks like: in "--seed -5" the -5 reaches the seed's own
        // check instead of being read as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            // An empty value (an unset shell variable) must not quietly mean the default.
            if (out.empty()) {
                error = arg + " needs a value, not an empty text";
                return false;
            }
            return true;
        };
        std::string v;
        long long n = 0;
        double d = 0;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--dump-defaults") {
            o.dumpDefaults = true;
        } else if (arg == "--scenario-commands") {
            o.scenarioCommands = true;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (arg == "--settings") {
            if (!value(o.settingsFile)) return false;
        } else if (arg == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (arg == "--level" || arg == "--robot") {
            if (!value(v)) return false;
            // n stays a long long until its range is checked: 4294967296 is refused here, where
            // casting it to a 32-bit int first would have made it level 0.
            int last = arg == "--robot" ? LastRobot : LastLevel;
            if (!ParseInt(v, n) || n < 0 || n > last) {
                error = arg + " takes a whole number from 0 to " + std::to_string(last) + ", not '" + v + "'";
                return false;
            }
            (arg == "--level" ? o.level : o.robot) = static_cast<int>(n);
        } else if (arg == "--replay") {
            if (!value(o.replay)) return false;
        } else if (arg == "--replay-at") {
            if (!value(v)) return false;
            double t = 0;
            // Written as a negated range because NaN fails every comparison: "t < 0 || t >= 1e7"
            // would let it through.
            if (!ParseDouble(v, t) || !(t >= 0 && t < 1e7)) {
                error = "--replay-at takes a number of seconds, not '" + v + "'";
                return false;
            }
            o.replayAt = t;
        } else if (arg == "--replay-view") {
            if (!value(o.replayView)) return false;
            // BeginWatching shows the robot's view for any name it does not know, so a misspelt
            // one has to be caught here.
            if (o.replayView != "robot" && o.replayView != "free" && o.replayView != "director") {
                error = "--replay-view takes robot, free or director, not '" + o.replayView + "'";
                return false;
            }
        } else if (arg == "--replay-return") {
            // Everything after this option belongs to the game to go back to and is stored
            // unparsed, so it must come last. "--replay r.sgr --replay-return --level 3" leaves
            // level unset and keeps "--level" and "3" for EndWatching to start the game with.
            o.returnArgs.assign(argv + i + 1, argv + argc);
            break;
        } else if (arg == "--replay-no-hud") {
            o.replayHud = false;
        } else if (arg == "--record") {
            if (!value(o.record)) return false;
        } else if (arg == "--varying-steps") {
            o.varyingSteps = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--script") {
            if (!value(o.script)) return false;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            // Read as signed, so a negative seed is refused instead of wrapping round to a huge
            // one.
            if (!ParseInt(v, n) || n < 0) {
                error = "--seed takes a whole number, not '" + v + "'";
                return false;
            }
            o.seed = static_cast<unsigned long long>(n);
        } else if (arg == "--seconds") {
            if (!value(v)) return false;
            // NaN or infinity would never be reached: the run would not stop.
            if (!ParseDouble(v, d) || !std::isfinite(d) || d < 0) {
                error = "--seconds takes a number of seconds, not '" + v + "'";
                return false;
            }
            o.seconds = d;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!ParseInt(v, n) || n < 0) {
                error = "--frames takes a whole number, not '" + v + "'";
                return false;
            }
            // Zero is a real limit, not the same as none: WatchFrame tests whether the option is
            // set before comparing.
            o.frames = n;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--offscreen") {
            o.offscreen = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return false;
        } else if (arg == "--fly-cam") {
            o.flyCam = true;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            long long w = 0, h = 0;
            // The npos test must come first: npos + 1 wraps to 0, so "800" without an x would be
            // read as both width and height. The split is at the first x, so "1280x720x2" fails on
            // "720x2".
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                w < MinWidth || h < MinHeight || w > MaxSide || h > MaxSide) {
                error = "--size takes WIDTHxHEIGHT from " + std::to_string(MinWidth) + "x" + std::to_string(MinHeight) +
                        " to " + std::to_string(MaxSide) + "x" + std::to_string(MaxSide) + ", like 1280x720, not '" +
                        v + "'";
                return false;
            }
            // Tells a size that was asked for from the default one, even when the numbers are
            // equal. OpenReplay sets it too when it takes over the recording's size.
            o.sizeGiven = true;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            // Also reached by a bare word: a replay's file name, for example, is accepted only
            // after --replay.
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Checked only now because "--robot 2 --level 5" is as good as the other order. Both are
    // optionals, so robot 0 or level 0 counts as given.
    if (o.robot && !o.level) {
        error = "--robot goes with --level";
        return false;
    }
    if (o.headless && (o.window || o.offscreen)) {
        error = "--headless cannot go with --window or --offscreen";
        return false;
    }
    return true;
}
