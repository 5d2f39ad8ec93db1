#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

class Component;
struct RoutineState;

/// A resumable procedure driven by the frame loop on behalf of a component: a C++20 coroutine
/// started with `Component::StartRoutine`. It can `co_await` a number of seconds, the next
/// frame, the end of the frame, a condition, anything with `IsDone()` (a web request) or
/// another routine. It owns its frame: destroying it destroys the frame, never resumes it.
/// An exception escaping the routine is logged with its owner's name and ends that routine.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;       // the started routine this frame belongs to
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(_handle); }
    bool IsDone() const { return !_handle || _handle.done(); }
    Handle GetHandle() const { return _handle; }

    /// Awaiting a routine runs it inside the awaiting one until it ends.
    struct Awaiter {
        Routine& routine;
        bool await_ready() const noexcept { return routine.IsDone(); }
        std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & noexcept { return {*this}; }
    Awaiter operator co_await() && noexcept { return {*this}; }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }

    Handle _handle;
};

/// Identifies a started routine, for `Component::StopRoutine`. Reads as finished once the
/// routine has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const;
    const std::weak_ptr<RoutineState>& State() const { return _state; }

private:
    std::weak_ptr<RoutineState> _state;
};
