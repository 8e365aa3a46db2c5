/*
 * Flattens a scenario and its includes into one list of lines, each already tied to its entry in
 * the command table, then plays them in order and stops at the first failure. Run and RunLine both
 * go through Execute, which calls the action and passes recorded commands to the replay. Waits end
 * up in AdvanceFrames, where a fatal error cuts them short. Log lines heard since construction
 * gather in log_, and logCursor_ marks how far they have been consumed.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/App.h"
#include "app/ReplayRecorder.h"
#include "app/ScenarioParts.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/core/Time.h"

// The runner itself: reading a scenario with its includes, running its lines, and advancing the
// game. The commands are in tables by kind (ScenarioTimeCommands, ScenarioInputCommands,
// ScenarioCheckCommands); selectors are read by ScenarioSelector.
using namespace scenario;
namespace fs = std::filesystem;

ScenarioRunner::ScenarioRunner(App& app) : app_(app) {
    listener_ = Debug::AddListener([this](const std::string& line) { log_.push_back(line); });
}

// The listener holds this, so without its removal the next log line would be pushed into a
// destroyed runner.
ScenarioRunner::~ScenarioRunner() { Debug::RemoveListener(listener_); }

bool ScenarioRunner::ReadFile(const std::string& file, std::string& text, std::string& error) {
    std::string why;
    if (!TextFile::Read(file, TextFile::kMaxSmallBytes, text, why)) {
        error = "the scenario " + file + " cannot be read: " + why;
        return false;
    }
    return true;
}

// Looks at the first line alone; a text without a newline is taken whole. The command line wins:
// with a scene already set, "# scene Harbor" changes nothing.
void ScenarioRunner::ApplyHeader(const std::string& text, Options& options) {
    std::string first = Trim(text.substr(0, text.find('\n')));
    if (first.starts_with("# scene ")) {
        std::string name = Trim(first.substr(8));
        if (options.scene.empty()) options.scene = name;
    } else if (first == "# window") {
        if (!options.headless && !options.offscreen) options.window = true;
    }
}

// The pointer stays valid because the table is built once and not changed after; Line::command
// relies on that. The first entry wins if two share a name.
const ScenarioRunner::Command* ScenarioRunner::FindCommand(const std::string& name) {
    for (const Command& c : Commands())
        if (c.name == name) return &c;
    return nullptr;
}

// includes counts over the whole tree of files, while stack holds just the chain now being read.
// After a failure out still holds the lines read so far, so it is of use only when this returns
// true.
bool ScenarioRunner::Load(const std::string& file, std::vector<Line>& out, std::string& error) {
    std::vector<std::string> stack;
    out.clear();
    size_t includes = 0;
    return LoadInto(file, stack, "", out, includes, error);
}

bool ScenarioRunner::LoadInto(const std::string& file, std::vector<std::string>& stack, const std::string& from,
                              std::vector<Line>& out, size_t& includes, std::string& error) {
    std::string text;
    if (!ReadFile(file, text, error)) {
        if (!from.empty()) error = from + ": " + error;
        return false;
    }
    std::error_code ec;
    // The resolved path makes two spellings of one file, such as a.scn and ./a.scn, equal in the
    // cycle check below.
    std::string key = fs::weakly_canonical(file, ec).string();
    if (ec) key = file;
    stack.push_back(key);
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so the number is the one an editor
        // shows.
        ++number;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string rest = line;
        std::string name = NextWord(rest);
        const std::string where = file + ":" + std::to_string(number);
        const Command* command = FindCommand(name);
        // A misspelt command fails the run before anything is played, not halfway through it.
        if (!command) {
            error = where + ": " + line + "\n  failed: unknown command '" + name + "'";
            return false;
        }
        if (command->name == "include") {
            std::string target = Unquote(Trim(rest));
            if (target.empty()) {
                error = where + ": " + line + "\n  failed: usage: include FILE";
                return false;
            }
            // The target is relative to the file holding the include, not to the working folder:
            // include c.scn inside runs/sub/b.scn reads runs/sub/c.scn.
            fs::path path = fs::path(file).parent_path() / target;
            std::string canonical = fs::weakly_canonical(path, ec).string();
            if (ec) canonical = path.string();
            // A scenario reads only scenarios: .scn files in its own folder or below it.
            fs::path home = fs::path(stack.front()).parent_path();
            auto [homeEnd, pathEnd] =
                std::mismatch(home.begin(), home.end(), fs::path(canonical).begin(), fs::path(canonical).end());
            if (fs::path(target).is_absolute() || homeEnd != home.end() || !canonical.ends_with(".scn")) {
                error = where + ": " + line + "\n  failed: a scenario includes only .scn files in " + home.string() +
                        " or below it";
                return false;
            }
            // The stack already holds this file, so its size is the depth so far. Includes are
            // counted as well because files without commands never reach kMaxCommands, yet files
            // that each include two others double the work at every level.
            if (stack.size() >= kMaxIncludeDepth || ++includes > kMaxIncludes) {
                error = where + ": " + line + "\n  failed: includes nest deeper than " +
                        std::to_string(kMaxIncludeDepth) + " or number more than " + std::to_string(kMaxIncludes);
                return false;
            }
            // Only files still being read are on the stack, so including one file twice in a row
            // is no cycle: its lines are added, and run, twice.
            if (std::find(stack.begin(), stack.end(), canonical) != stack.end()) {
                std::string cycle;
                for (auto& s : stack) cycle += fs::path(s).filename().string() + " -> ";
                error = where + ": " + line + "\n  failed: include cycle " + cycle +
                        fs::path(canonical).filename().string();
                return false;
            }
            // The included lines are appended right here, ahead of whatever follows the include,
            // and where goes along so that a failure can name the line that led there.
            if (!LoadInto(path.string(), stack, where, out, includes, error)) return false;
            continue;
        }
        if (out.size() >= kMaxCommands) {
            error =
                where + ": the scenario and its includes hold more than " + std::to_string(kMaxCommands) + " commands";
            return false;
        }
        out.push_back({file, number, line, command, from});
    }
    stack.pop_back();
    return true;
}

bool ScenarioRunner::RunLine(const std::string& text, std::string& error) {
    std::string rest = Trim(text);
    std::string name = NextWord(rest);
    const Command* command = FindCommand(name);
    // An include does its work in LoadInto and its action does nothing, so running it here would
    // report success without playing a line.
    if (!command || command->name == "include") {
        error = "unknown command '" + name + "'";
        return false;
    }
    Args args{command->name, Trim(rest), Trim(rest), error};
    return Execute(*command, args);
}

bool ScenarioRunner::Execute(const Command& command, Args& args) {
    // Asked before the command runs: the first boot starts the recording, and is not part of it.
    ReplayRecorder* recorder = command.recorded ? app_.recorder() : nullptr;
    if (recorder && !recorder->recording()) recorder = nullptr;
    // A command that failed is not recorded. One that worked is written back as name, space and
    // arguments, the form RunLine reads.
    if (!command.action(*this, args)) return false;
    if (recorder) recorder->AddCommand(args.command + (args.text.empty() ? "" : " " + args.text));
    return true;
}

int ScenarioRunner::Run(const std::string& file) {
    std::vector<Line> lines;
    std::string error;
    if (!Load(file, lines, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const Line& line : lines) {
        std::string rest = line.text;
        NextWord(rest);
        Args args{line.command->name, Trim(rest), Trim(rest), error};
        const std::string where = line.file + ":" + std::to_string(line.number) + ": " + line.text +
                                  (line.includedFrom.empty() ? "" : " (included from " + line.includedFrom + ")");
        if (!Execute(*line.command, args)) {
            std::fprintf(stderr, "%s\n  failed: %s\n", where.c_str(), error.c_str());
            return 1;
        }
        if (!app_.fatalError().empty()) {
            std::fprintf(stderr, "%s\n  the game stopped: %s\n", where.c_str(), app_.fatalError().c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "%s: passed (%zu commands)\n", file.c_str(), lines.size());
    return 0;
}

bool ScenarioRunner::AdvanceFrames(long long n, std::string& error) {
    for (long long i = 0; i < n; ++i) {
        app_.Frame();
        if (!app_.fatalError().empty()) {
            error = app_.fatalError();
            return false;
        }
    }
    return true;
}

bool ScenarioRunner::Advance(double seconds, std::string& error) {
    const double start = Time::unscaledTime();
    // Frame times add up with rounding: if 60 frames of 1/60 s sum to a hair under 1, the 1e-9
    // keeps a wait of 1 s from running a 61st.
    while (Time::unscaledTime() + 1e-9 < start + seconds) {
        if (!AdvanceFrames(1, error)) return false;
    }
    return true;
}

bool ScenarioRunner::AdvanceUntil(const std::function<bool()>& done, double limit, std::string& error) {
    const double start = Time::unscaledTime();
    // The condition is tried before the first frame and again before the limit, so one that
    // already holds costs no frame and one met by the last frame still counts. At 1/60 s a frame,
    // a limit of 1 s fails after frame 61, the first to pass it.
    while (!done()) {
        if (Time::unscaledTime() - start > limit + 1e-9) {
            error = "not reached after " + Value(limit).ToString() + " s";
            return false;
        }
        if (!AdvanceFrames(1, error)) return false;
    }
    return true;
}

bool ScenarioRunner::LogSeen(const std::function<bool(const std::string&)>& match, bool consume) {
    for (size_t i = logCursor_; i < log_.size(); ++i) {
        if (match(log_[i])) {
            // The cursor passes the match and everything before it. With A, B, C unread, consuming
            // B leaves only C, so a later wait for A needs a new A.
            if (consume) logCursor_ = i + 1;
            return true;
        }
    }
    return false;
}

const std::vector<ScenarioRunner::Command>& ScenarioRunner::Commands() {
    static const std::vector<Command> commands = [] {
        std::vector<Command> all = {{"include", "FILE",
                                     // Expanded when the scenario is read, so its lines run in its place.
                                     [](ScenarioRunner&, Args&) { return true; }}};
        for (auto kind : {&TimeCommands, &InputCommands, &CheckCommands}) {
            std::vector<Command> part = kind();
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return commands;
}
