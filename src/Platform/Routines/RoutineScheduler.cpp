/*
 * Keeps the started routines and moves them from wait to wait. Start runs a routine up to its
 * first wait, and the two frame steps later resume those whose recorded wait has come due.
 * Stopping sets a flag and destroys the frames at once, except for a routine that is executing,
 * whose frames Resume destroys when control comes back. Entries leave the list only through
 * Compact, which Start and the stopping calls skip while a step is walking the list.
 */
#include "Platform/Routines/RoutineScheduler.h"

#include "Platform/Core/Component.h"
#include "Platform/Log/Debug.h"
#include "Platform/Routines/RoutineState.h"
#include "Platform/Time/Time.h"

#include <algorithm>
#include <string>

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.IsValid() || routine.IsDone())
        return {};
    auto state = std::make_shared<RoutineState>();
    state->scheduler = this;
    state->owner = Ref<Component>(&owner);
    state->ownerKey = &owner;
    state->root = std::move(routine);
    state->root.GetHandle().promise().state = state.get();
    state->waiting = state->root.GetHandle();
    // Listed before its first run, so that a StopAll made from inside the routine finds it.
    _states.push_back(state);
    Resume(*state);
    if (_iterating == 0)
        Compact();
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    std::shared_ptr<RoutineState> state = handle.State().lock();
    if (!state || state->scheduler != this || state->finished)
        return;
    state->stopped = true;
    // An executing frame can't be destroyed under itself; the flag makes Resume release it once it
    // suspends.
    if (!state->running)
        Release(*state);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (std::size_t i = 0; i < _states.size(); ++i) {
        RoutineState& state = *_states[i];
        if (state.ownerKey != owner || state.finished)
            continue;
        state.stopped = true;
        if (!state.running)
            Release(state);
    }
    if (_iterating == 0)
        Compact();
}

void RoutineScheduler::StopEverything() {
    for (auto& state : _states) {
        state->stopped = true;
        if (!state->running)
            Release(*state);
    }
    if (_iterating == 0)
        Compact();
}

void RoutineScheduler::Resume(RoutineState& state) {
    // The old wait is taken out and cleared before resuming, because the frame's next co_await may
    // record a new one in the same fields.
    std::coroutine_handle<> frame = state.waiting;
    state.waiting = {};
    state.wait = RoutineState::Wait::None;
    state.condition = nullptr;
    state.running = true;
    frame.resume();
    state.running = false;
    if (state.finished || state.stopped)
        Release(state);
}

void RoutineScheduler::Release(RoutineState& state) {
    // `waiting` may name a frame that dies with the root, so it is cleared first. A second release
    // finds nothing left to destroy.
    state.waiting = {};
    state.wait = RoutineState::Wait::None;
    state.condition = nullptr;
    state.root = Routine{};  // destroys every frame of the routine, never resumes them
}

void RoutineScheduler::ResumeFrameStep() {
    ++_iterating;
    std::int64_t frame = Time::frameCount();
    double now = Time::timeAsDouble();
    double realNow = Time::realtimeSinceStartupAsDouble();
    // The count is taken up front: a routine started during the pass has already run to its first
    // wait and is left for a later pass.
    for (std::size_t i = 0, count = _states.size(); i < count; ++i) {
        // The copy keeps the state alive, and stays valid when a resumed routine starts another
        // and the vector reallocates.
        std::shared_ptr<RoutineState> state = _states[i];
        if (state->stopped || state->finished || !state->waiting || state->notBeforeFrame > frame)
            continue;
        if (state->owner && state->owner->IsDestroyPending())
            continue;
        bool due = false;
        switch (state->wait) {
        case RoutineState::Wait::NextFrame: due = true; break;
        case RoutineState::Wait::Seconds: due = now >= state->until; break;
        case RoutineState::Wait::RealSeconds: due = realNow >= state->until; break;
        case RoutineState::Wait::Condition: due = state->condition && state->condition(); break;
        case RoutineState::Wait::EndOfFrame:
        case RoutineState::Wait::None: break;
        }
        // The condition may have stopped its own routine, which leaves no frame to resume.
        if (due && !state->stopped)
            Resume(*state);
    }
    --_iterating;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++_iterating;
    std::int64_t frame = Time::frameCount();
    for (std::size_t i = 0, count = _states.size(); i < count; ++i) {
        std::shared_ptr<RoutineState> state = _states[i];
        if (state->stopped || state->finished || state->wait != RoutineState::Wait::EndOfFrame ||
            state->notBeforeFrame > frame)
            continue;
        if (state->owner && state->owner->IsDestroyPending())
            continue;
        Resume(*state);
    }
    --_iterating;
    Compact();
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(std::count_if(_states.begin(), _states.end(), [](const auto& state) {
        return !state->finished && !state->stopped;
    }));
}

void RoutineScheduler::Compact() {
    // A running state is kept, since Resume still uses it after the frame suspends.
    std::erase_if(_states, [](const auto& state) { return (state->finished || state->stopped) && !state->running; });
}
