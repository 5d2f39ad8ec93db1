#pragma once

#include "Platform/Routines/Routine.h"

#include <memory>
#include <vector>

class Component;
struct RoutineState;

/// Keeps the started routines and resumes them at their steps of the frame. Stopping destroys a
/// routine's frames without resuming them; a routine that stops itself (directly or by
/// deactivating its node) runs on to its next wait, and its frames are destroyed there.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine at once up to its first wait, then keeps it.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    void StopEverything();

    /// The routine step, after Update: resumes next-frame, time and condition waits that are due.
    void ResumeFrameStep();
    /// The end-of-frame step.
    void ResumeEndOfFrame();

    int RunningCount() const;

private:
    void Resume(RoutineState& state);
    void Release(RoutineState& state);
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> _states;
    int _iterating = 0;
};
