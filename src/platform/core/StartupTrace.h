#pragma once
#include <string>
#include <vector>

/// Milestones of one start of the game (window, renderer, each scene read and built, the first
/// frames), in milliseconds since the program began, so that a slow start shows where its time
/// went. bench/start_time prints them; the game writes them to its log once the first frame of
/// its first full scene is on screen.
namespace StartupTrace {
struct Step {
    std::string what;
    double atMs;
};
/// Records `what` now (the first 64 marks only). Call it from the game's thread.
void Mark(const std::string& what);
/// Milliseconds since the program began (static initialisation, just before main()).
double NowMs();
const std::vector<Step>& Marks();
/// "what=+12.3 next=+4.5 …": the time each step took since the mark before it.
std::string Summary();
}
