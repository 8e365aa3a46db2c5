/*
 * Turns the command line into one outcome: print a piece of text, play a script, play a replay or
 * run the application. The text options are answered before an App is built. Exit code 2 means bad
 * options or an unreadable script, 1 a failed start, and later codes come from the runner or the
 * App.
 */
#include <cstdio>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Registration.h"
#include "app/ScenarioRunner.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "skyguard: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
    }
    if (options.version) {
        std::printf("%s", VersionLine().c_str());
        return 0;
    }
    if (options.dumpDefaults) {
        std::printf("%s", RegisteredDefaults().c_str());
        return 0;
    }
    if (options.scenarioCommands) {
        std::printf("%s", ScenarioCommandList().c_str());
        return 0;
    }
    if (options.help) {
        std::printf("%s", Usage().c_str());
        return 0;
    }
    if (!options.script.empty()) {
        std::string text;
        if (!ScenarioRunner::ReadFile(options.script, text, error)) {
            std::fprintf(stderr, "skyguard: %s\n%s", error.c_str(), UsageHint().c_str());
            return 2;
        }
        // This must come before App is constructed, because App is built from options; the runner
        // is later given the path, not this text.
        ScenarioRunner::ApplyHeader(text, options);
    }
    App app(options);
    bool badOption = false;
    if (!app.Init(error, &badOption)) {
        std::fprintf(stderr, "skyguard: %s\n%s", error.c_str(), badOption ? UsageHint().c_str() : "");
        return badOption ? 2 : 1;
    }
    if (!options.script.empty()) {
        ScenarioRunner runner(app);
        int code = runner.Run(options.script);
        if (code != 0) app.KeepReplay();
        return code;
    }
    if (!options.replay.empty()) return app.RunReplay();
    return app.Run();
}
