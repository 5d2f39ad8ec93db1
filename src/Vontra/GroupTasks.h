#pragma once

#include "Platform/Core/Ref.h"
#include "Vontra/ATaskScenario.h"

#include <vector>

namespace Corvane::Vontra::Runtime {

/// A composite task: runs its tasks one after another (isOrdered) or all at once, and can start
/// itself on its first frame (selfPlay).
class GroupTasks : public ATaskScenario {
public:
    /// Starts the next child task; completes the group when none is left.
    void NextStep();
    bool IsSelfPlay() const { return selfPlay; }

    void OnSkip() override;
    void OnDone() override;

    bool isOrdered = false;
    bool selfPlay = false;
    std::vector<Ref<ATaskScenario>> listTasks;

protected:
    void Init() override;
    void Start() override;

private:
    /// listTasks when it is set; otherwise the first task component of each direct child node
    /// (inactive ones included), rebuilt on every call while it comes out empty.
    const std::vector<Ref<ATaskScenario>>& ListTasks();
    void OnGoalCompleted();
    void CheckAllComplete();

    int _currentTaskIndex = 0;
    bool _skipping = false;
    /// Children of an unordered group started in its current run: a child completed in an
    /// earlier run and not yet started again does not count towards the group's completion.
    std::vector<const ATaskScenario*> _startedThisRun;
};

}  // namespace Corvane::Vontra::Runtime
