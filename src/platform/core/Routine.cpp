/*
 * Runs coroutines in steps from one frame to the next. Start takes the frame out of a Routine and
 * tracks it in a RoutineState, which the scheduler holds strongly and the owner's list and the
 * handles hold weakly. Tick resumes a state's current frame once its wait is over; awaiting
 * another Routine moves current down to the child, and the child's end moves it back up. Stopping
 * and finishing both end in Kill.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Time.h"

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // The parent becomes current before it continues, so its next wait is recorded for the
        // right frame.
        p.state->current = p.continuation;
        return p.continuation;
    }
    // Without a continuation this is the root. The no-op handle returns control to Run, which sees
    // done and destroys the frame.
    p.state->done = true;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    auto& child = handle_.promise();
    // Sharing the parent's state lets a wait inside the child suspend the whole chain. Returning
    // the handle starts the child at once, not on the next Tick.
    child.state = parent.promise().state;
    child.continuation = parent;
    child.state->current = handle_;
    return handle_;
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->done && !s->cancelled;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    auto& s = *h.promise().state;
    s.current = h;
    s.wait = kind;
    s.suspendFrame = Time::frameCount();
    s.wakeAt = kind == RoutineState::WaitKind::Realtime ? Time::unscaledTime() + seconds : Time::time() + seconds;
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    auto s = std::make_shared<RoutineState>();
    s->owner = owner;
    s->root = h;
    s->current = h;
    h.promise().state = s;
    routines_.push_back(s);
    if (owner) owner->OwnedRoutines().push_back(s);
    // The first stretch runs inside Start, up to the first wait, so the returned handle may
    // already be finished.
    Run(s);
    return RoutineHandle(s);
}

void RoutineScheduler::Run(const std::shared_ptr<RoutineState>& s) {
    s->wait = RoutineState::WaitKind::None;
    s->running = true;
    s->current.resume();
    s->running = false;
    if (s->cancelled || s->done) Kill(s);
}

void RoutineScheduler::Kill(const std::shared_ptr<RoutineState>& s) {
    if (s->running) {
        // Stopped from inside itself: the frame is destroyed once it has suspended.
        s->cancelled = true;
        return;
    }
    s->cancelled = true;
    if (s->root) {
        auto root = s->root;
        // Cleared before destroy, because destructors in the frame may call back into Kill. Nested
        // frames go with the root, as their Routine objects live in it.
        s->root = {};
        s->current = {};
        root.destroy();
    }
    if (s->owner) {
        auto& owned = s->owner->OwnedRoutines();
        std::erase_if(owned, [&](const std::weak_ptr<RoutineState>& w) {
            auto p = w.lock();
            return !p || p == s;
        });
        s->owner = nullptr;
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto s = handle.state().lock()) Kill(s);
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    // Copied because Kill erases from the owner's list.
    auto owned = owner->OwnedRoutines();
    for (auto& w : owned)
        if (auto s = w.lock()) Kill(s);
}

void RoutineScheduler::Tick() {
    const int64_t frame = Time::frameCount();
    // Routines started during the pass land beyond count; the second bound covers a Clear made by
    // a resumed routine.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->cancelled || s->done || !s->root) continue;
        bool due = false;
        switch (s->wait) {
            case RoutineState::WaitKind::Frame:
                // Even Wait(0) made in frame 10 is not due before frame 11.
                due = frame > s->suspendFrame;
                break;
            case RoutineState::WaitKind::Scaled:
                due = frame > s->suspendFrame && Time::time() + 1e-9 >= s->wakeAt;
                break;
            case RoutineState::WaitKind::Realtime:
                due = frame > s->suspendFrame && Time::unscaledTime() + 1e-9 >= s->wakeAt;
                break;
            case RoutineState::WaitKind::None:
                due = false;
                break;
        }
        if (due) Run(s);
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->cancelled || s->done; });
}

void RoutineScheduler::Clear() {
    auto all = routines_;
    for (auto& s : all) Kill(s);
    routines_.clear();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->cancelled && !s->done; }));
}
