#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class Behaviour;

/// What a running routine waits for, shared by every frame of its chain of nested routines.
struct RoutineState {
    enum class WaitKind { None, Scaled, Realtime, Frame };
    Behaviour* owner = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    int64_t suspendFrame = 0;
    bool running = false;
    bool cancelled = false;
    bool done = false;
};

/// A timed routine: a coroutine owned by a behaviour, started with StartRoutine, that waits with
/// `co_await Wait(s)`, `co_await WaitRealtime(s)`, `co_await NextFrame()`, or runs another
/// routine to its end with `co_await Other()`. Take parameters by value.
class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it inside the caller's chain and resumes the caller at its end.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

    /// Engine-internal: hands the coroutine frame over to the scheduler.
    std::coroutine_handle<promise_type> Release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    std::coroutine_handle<promise_type> handle_;
};

/// Handle of a started routine, for StopRoutine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    /// True while the routine has neither finished nor been stopped.
    bool running() const;
    const std::weak_ptr<RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    RoutineState::WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
}

/// Waits this many seconds of scaled game time (at least until the next frame).
inline detail::WaitAwaiter Wait(double seconds) { return {RoutineState::WaitKind::Scaled, seconds}; }
/// Waits this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealtime(double seconds) { return {RoutineState::WaitKind::Realtime, seconds}; }
/// Waits until the next frame's routine phase.
inline detail::WaitAwaiter NextFrame() { return {RoutineState::WaitKind::Frame, 0}; }

/// Runs every due routine; owned by the engine.
class RoutineScheduler {
public:
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(Behaviour* owner);
    /// Resumes the routines whose wait is over (those started in this pass wait for the next).
    void Tick();
    /// Destroys every routine.
    void Clear();
    /// Routines still running (neither finished nor stopped).
    size_t Count() const;

private:
    void Run(const std::shared_ptr<RoutineState>& s);
    void Kill(const std::shared_ptr<RoutineState>& s);
    std::vector<std::shared_ptr<RoutineState>> routines_;
};
