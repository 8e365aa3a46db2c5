/*
 * Builds the command table's entries for booting and for letting time pass. Each action reads its
 * arguments first, so bad ones fail before a frame runs, then drives the runner's advancing
 * methods, which leave the reason for a failure in a.error. The clocks differ: wait and the limits
 * go by unscaled time, wait-game by game time, and until-log-match by real time as well.
 */
#include <chrono>
#include <memory>

#include <re2/re2.h>

#include "app/App.h"
#include "app/ScenarioParts.h"
#include "platform/core/Time.h"

using namespace scenario;

// Commands that start the game or advance it: by time, by frames, or until something happens.
std::vector<ScenarioRunner::Command> ScenarioRunner::TimeCommands() {
    using R = ScenarioRunner;
    // Only boot sets the last field, recorded; the rest leave it false, since letting frames pass
    // is no direct change to the game.
    return {
        {"boot", "", [](R& r, Args& a) { return r.app_.Boot(a.error); }, true},
        {"wait", "S",
         [](R& r, Args& a) {
             double n = 0;
             return a.Seconds(a.Word(), n) && r.Advance(n, a.error);
         }},
        {"frames", "N",
         [](R& r, Args& a) {
             double n = 0;
             std::string word = a.Word();
             if (!a.Number(word, n)) return false;
             // The whole range is negated so that a NaN, which fails these comparisons, is refused
             // too. 2.5 fails on floor; 0 is allowed and runs no frame.
             if (!(n >= 0 && n <= kMaxScenarioSeconds * 60 && std::floor(n) == n)) {
                 a.error = "'" + word + "' is not a whole number of frames from 0 to " +
                           Value(kMaxScenarioSeconds * 60).ToString();
                 return false;
             }
             return r.AdvanceFrames(static_cast<long long>(n), a.error);
         }},
        {"wait-game", "S",
         [](R& r, Args& a) {
             double n = 0;
             if (!a.Seconds(a.Word(), n)) return false;
             const double target = Time::time() + n;
             // Game time may crawl (the pause runs it 100,000 times slower): real time is bounded too.
             return r.AdvanceUntil([&] { return Time::time() + 1e-9 >= target; }, kMaxScenarioSeconds, a.error);
         }},
        {"until-log", "TEXT [S]",
         [](R& r, Args& a) {
             std::string text;
             double limit = 60;
             if (!a.TextAndLimit(text, limit)) return false;
             // The match is consumed, so two waits for the same text need it written twice. A line
             // written earlier but not yet consumed ends the wait at once.
             bool ok = r.AdvanceUntil([&] { return r.LogSeen([&](const std::string& l) { return l == text; }, true); },
                                      limit, a.error);
             if (!ok) a.error = "the line \"" + text + "\" was not written: " + a.error;
             return ok;
         }},
        {"until-log-match", "RE [S]",
         [](R& r, Args& a) {
             // Work off the game thread (a request to a server) ends in real time, not in frames.
             std::string text;
             double limit = 60;
             if (!a.TextAndLimit(text, limit)) return false;
             std::unique_ptr<re2::RE2> re;
             if (!LinePattern(text, re, a.error)) return false;
             // Frames without a display run far faster than real time: the limit must pass in both.
             const double start = Time::unscaledTime();
             const auto realStart = std::chrono::steady_clock::now();
             while (!r.LogSeen([&](const std::string& l) { return MatchesLine(*re, l); }, true)) {
                 double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
                 // With a limit of 60 s, undrawn frames may cover 60 unscaled seconds in 2 real
                 // ones; the loop then goes on until 60 real seconds have passed too.
                 if (Time::unscaledTime() - start > limit + 1e-9 && real > limit) {
                     a.error = "no line matching " + text + " was written after " + Value(limit).ToString() + " s";
                     return false;
                 }
                 if (!r.AdvanceFrames(1, a.error)) return false;
             }
             return true;
         }},
        {"until-active", "SEL [S]",
         [](R& r, Args& a) {
             if (!a.NeedScene()) return false;
             std::string selector = a.Word();
             double limit = 60;
             if (!a.Rest().empty() && !a.Seconds(a.Rest(), limit)) return false;
             std::string last;
             bool ok = r.AdvanceUntil(
                 [&] {
                     Target t;
                     // Resolved afresh on every try, since the object may appear later; no match
                     // means not yet, so a misspelt selector also waits out the limit.
                     if (!Resolve(selector, t, last)) return false;
                     return t.object->activeInHierarchy();
                 },
                 limit, a.error);
             if (!ok) a.error = selector + " did not become active: " + (last.empty() ? a.error : last);
             return ok;
         }},
    };
}
