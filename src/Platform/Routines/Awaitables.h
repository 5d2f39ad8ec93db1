#pragma once

#include "Platform/Routines/Routine.h"
#include "Platform/Routines/RoutineState.h"

#include <concepts>
#include <functional>
#include <utility>

// What a routine can wait for. Every wait resumes on the frame-loop thread, at the routine step
// of a later frame (after Update), except `WaitForEndOfFrame`, which resumes at the end of the
// current frame.

/// Resumes at the routine step of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const { routine.promise().state->WaitNextFrame(routine); }
    void await_resume() const noexcept {}
};

/// Resumes at the first routine step, from the next frame on, at which the game clock has
/// advanced by `seconds` since the wait began; 0 or less waits one frame.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const { routine.promise().state->WaitSeconds(routine, seconds, false); }
    void await_resume() const noexcept {}
    double seconds;
};

/// As `WaitForSeconds`, on the real-time clock.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const { routine.promise().state->WaitSeconds(routine, seconds, true); }
    void await_resume() const noexcept {}
    double seconds;
};

/// Resumes at the end of the current frame, after rendering and the overlay.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const { routine.promise().state->WaitEndOfFrame(routine); }
    void await_resume() const noexcept {}
};

/// Goes on at once when the condition already holds; otherwise checks it at each routine step
/// from the next frame on and resumes at the first at which it holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle routine) { routine.promise().state->WaitCondition(routine, std::move(condition)); }
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

/// Goes on once the condition no longer holds (the opposite of `WaitUntil`).
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition(); }
    void await_suspend(Routine::Handle routine) {
        routine.promise().state->WaitCondition(routine, [c = std::move(condition)] { return !c(); });
    }
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

/// Waits for something that reports `IsDone()` (a pending web request): `co_await WaitFor(request)`.
/// The object must outlive the wait.
template <typename T>
    requires requires(const T& t) { { t.IsDone() } -> std::convertible_to<bool>; }
WaitUntil WaitFor(const T& pending) {
    return WaitUntil([&pending] { return static_cast<bool>(pending.IsDone()); });
}

/// Waits for a routine started separately (with its own `StartRoutine`) to end or be stopped.
inline WaitUntil WaitFor(const RoutineHandle& started) {
    return WaitUntil([started] { return !started.IsRunning(); });
}
