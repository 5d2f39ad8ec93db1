/*
 * Links nested coroutines into one chain: awaiting a child hands it the parent's state and starts
 * it at once, and the child's end transfers control back to the parent. Because the chain shares
 * that state, an exception in a child stops its parents too.
 */
#include "Platform/Routines/Routine.h"

#include "Platform/Core/Component.h"
#include "Platform/Log/Debug.h"
#include "Platform/Routines/RoutineState.h"

#include <string>

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    RoutineState* state = promise.state;
    if (promise.continuation) {
        // A stopped chain must not run on, so the waiting parent is left suspended.
        if (state && state->stopped)
            return std::noop_coroutine();
        return promise.continuation;
    }
    // Reached only without a waiting parent, since a child's end is not the end of the chain.
    if (state)
        state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string owner = state && state->owner ? state->owner->GetName() : std::string("a destroyed component");
    Debug::LogError("Routine of " + owner + " ended by an exception: " + what);
    if (state)
        state->stopped = true;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle awaiting) noexcept {
    promise_type& child = routine._handle.promise();
    child.state = awaiting.promise().state;
    child.continuation = awaiting;
    return routine._handle;
}

bool RoutineHandle::IsRunning() const {
    std::shared_ptr<RoutineState> state = _state.lock();
    return state && !state->finished && !state->stopped;
}
