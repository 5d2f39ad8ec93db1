#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"

#include <coroutine>
#include <cstdint>
#include <functional>

class Component;
class RoutineScheduler;

/// The bookkeeping of one started routine: its owner, its root frame, and what its innermost
/// suspended frame waits for.
struct RoutineState {
    enum class Wait { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Condition };

    RoutineScheduler* scheduler = nullptr;
    Ref<Component> owner;
    const Component* ownerKey = nullptr;  // identity for stopping, valid while the owner lives
    Routine root;
    std::coroutine_handle<> waiting;  // the frame to resume
    Wait wait = Wait::None;
    std::int64_t notBeforeFrame = 0;
    double until = 0.0;
    std::function<bool()> condition;
    bool running = false;
    bool stopped = false;
    bool finished = false;

    void WaitNextFrame(std::coroutine_handle<> frame);
    void WaitSeconds(std::coroutine_handle<> frame, double seconds, bool realtime);
    void WaitEndOfFrame(std::coroutine_handle<> frame);
    void WaitCondition(std::coroutine_handle<> frame, std::function<bool()> holds);
};
