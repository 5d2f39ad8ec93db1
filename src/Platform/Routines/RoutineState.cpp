/*
 * Records what a suspended frame waits for and the earliest frame number in which the scheduler
 * may resume it.
 */
#include "Platform/Routines/RoutineState.h"

#include "Platform/Time/Time.h"

void RoutineState::WaitNextFrame(std::coroutine_handle<> frame) {
    waiting = frame;
    wait = Wait::NextFrame;
    notBeforeFrame = Time::frameCount() + 1;
}

void RoutineState::WaitSeconds(std::coroutine_handle<> frame, double seconds, bool realtime) {
    waiting = frame;
    wait = realtime ? Wait::RealSeconds : Wait::Seconds;
    // Asked for in frame 100, even a wait of 0 seconds ends in frame 101 at the earliest.
    notBeforeFrame = Time::frameCount() + 1;
    until = (realtime ? Time::realtimeSinceStartupAsDouble() : Time::timeAsDouble()) + seconds;
}

void RoutineState::WaitEndOfFrame(std::coroutine_handle<> frame) {
    waiting = frame;
    wait = Wait::EndOfFrame;
    // The current frame counts, so its own end-of-frame step can still resume the routine.
    notBeforeFrame = Time::frameCount();
}

void RoutineState::WaitCondition(std::coroutine_handle<> frame, std::function<bool()> holds) {
    waiting = frame;
    wait = Wait::Condition;
    notBeforeFrame = Time::frameCount() + 1;
    condition = std::move(holds);
}
