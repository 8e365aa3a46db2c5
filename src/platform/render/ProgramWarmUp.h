#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/// What the world pass will draw with: the warm-up goes through the same programs.
struct WarmUpPlan {
    /// The driver's name for the window's GPU, when the window is up already: a warm-up whose own
    /// context gets another driver would fill the wrong cache, and stops. Empty: any (the warm-up
    /// starts before the window and the renderer checks what it drew with).
    std::string renderer;
    /// Light at the vertices (1), at the pixels (0) or -1: at the vertices on a software
    /// rasteriser, as RenderModule::vertexLighting.
    int vertexLighting = -1;
    bool shadows = true;
};

/// Draws the programs a level's first frame draws with (shadow map, lit meshes with and without
/// a texture, sky), with the states that frame draws them with, into a tiny image of its own on a
/// second thread and a context of its own, while the window's thread starts the game. A driver
/// that compiles a variant per program and state at its first draw (llvmpipe spends 20-150 ms on
/// each) keeps what it compiled in its shader cache, so the level's first frame finds them there
/// instead of compiling them on the player's time. Nothing is shared with the window's context:
/// the driver's cache is the only link, so a warm-up that fails or falls behind costs nothing
/// but its thread.
class ProgramWarmUp {
public:
    /// Null where it cannot help: one core only, or a driver told to keep no shader cache. Where the
    /// driver offers no context without a window it gives up at once, saying so in note().
    static std::unique_ptr<ProgramWarmUp> Start(WarmUpPlan plan);
    ~ProgramWarmUp();
    ProgramWarmUp(const ProgramWarmUp&) = delete;

    /// Waits (at most `maxMs`) until the warm-up is through or has given up.
    void Wait(double maxMs);
    bool finished() const { return finished_; }
    /// Milliseconds from Start to the end of the warm-up (0 before, and when it gave up), for the log.
    double readyMs() const { return readyMs_; }
    /// Why it did nothing (empty while it runs or when it ran).
    std::string note();
    /// The driver its context drew with (empty until it has one).
    std::string renderer();

private:
    explicit ProgramWarmUp(WarmUpPlan plan);
    void Run();
    void MarkDone();
    void SetNote(std::string note);

    WarmUpPlan plan_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable doneSignal_;
    bool done_ = false;
    std::string note_, renderer_;
    std::atomic<bool> stop_{false}, finished_{false};
    std::atomic<double> readyMs_{0};
};
