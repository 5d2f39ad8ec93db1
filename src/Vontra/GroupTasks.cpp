/*
 * Runs a list of child tasks as one task, moved along by the children's done events. In order,
 * NextStep listens to one child and starts it, and OnGoalCompleted stops listening and calls
 * NextStep again until the list ends. Unordered, Init starts every child and CheckAllComplete ends
 * the group once all are done. A child may complete inside its own start, so these calls can nest.
 */
#include "Vontra/GroupTasks.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>
#include <cstddef>

namespace Corvane::Vontra::Runtime {

void GroupTasks::Start() {
    if (selfPlay)
        OnInit();
}

// A filled list is used as it stands; an empty one is filled from the direct children that carry a
// task, and is searched again on the next call if none did.
const std::vector<Ref<ATaskScenario>>& GroupTasks::ListTasks() {
    if (!listTasks.empty())
        return listTasks;
    for (const auto& child : GetNode().Children())
        if (ATaskScenario* task = child->GetComponent<ATaskScenario>())
            listTasks.emplace_back(task);
    return listTasks;
}

void GroupTasks::Init() {
    if (isOrdered) {
        // NextStep increments first, so -1 makes it start with task 0.
        _currentTaskIndex = -1;
        NextStep();
    } else {
        std::vector<Ref<ATaskScenario>> tasks = ListTasks();  // the starts below may change it
        // IsComplete may still be true from an earlier run. On a restart of A and B, A completing
        // at once must not end the group while B has yet to start; this list tells them apart.
        _startedThisRun.clear();
        // All listeners are added before the first start, so a task that completes during its
        // start is still noticed.
        for (const Ref<ATaskScenario>& task : tasks)
            if (task)
                task->OnDoneEvent().AddListener(this, &GroupTasks::OnGoalCompleted);
        for (const Ref<ATaskScenario>& task : tasks)
            if (task) {
                _startedThisRun.push_back(task.get());  // before the start, which may complete it
                task->OnInit();
            }
    }
    // An empty unordered group gets no done event, so it completes here. An ordered one has
    // already completed in NextStep, and the second OnDone does nothing.
    if (ListTasks().empty())
        OnDone();
}

void GroupTasks::NextStep() {
    ++_currentTaskIndex;
    const std::size_t count = ListTasks().size();
    if (static_cast<std::size_t>(_currentTaskIndex) >= count) {
        OnDone();
        return;
    }
    Ref<ATaskScenario> task = ListTasks()[static_cast<std::size_t>(_currentTaskIndex)];
    if (!task) {
        Debug::LogError("Group " + GetNode().GetName() + " has an empty task slot at " +
                        std::to_string(_currentTaskIndex) + "; the group can't go on");
        return;
    }
    // Listening comes before the start, which may complete the task at once and re-enter NextStep
    // through OnGoalCompleted.
    task->OnDoneEvent().AddListener(this, &GroupTasks::OnGoalCompleted);
    task->OnInit();
    if (IsDebugSkip() || _skipping) {
        // The list is read again after the start: the start may already have moved the group on,
        // past its last task.
        const auto& tasks = ListTasks();
        if (_currentTaskIndex >= 0 && static_cast<std::size_t>(_currentTaskIndex) < tasks.size())
            if (const Ref<ATaskScenario>& current = tasks[static_cast<std::size_t>(_currentTaskIndex)])
                current->Skip();
    }
}

void GroupTasks::OnGoalCompleted() {
    if (!isOrdered) {
        CheckAllComplete();
        return;
    }
    const auto& tasks = ListTasks();
    // Stops listening before moving on, so a later completion of the finished task does not
    // advance the group again.
    if (_currentTaskIndex >= 0 && static_cast<std::size_t>(_currentTaskIndex) < tasks.size())
        if (const Ref<ATaskScenario>& task = tasks[static_cast<std::size_t>(_currentTaskIndex)])
            task->OnDoneEvent().RemoveListener(this, &GroupTasks::OnGoalCompleted);
    NextStep();
}

void GroupTasks::CheckAllComplete() {
    // An empty slot counts as not complete.
    for (const Ref<ATaskScenario>& task : ListTasks())
        if (!task || !task->IsComplete() || std::ranges::find(_startedThisRun, task.get()) == _startedThisRun.end())
            return;
    OnDone();
}

void GroupTasks::OnSkip() {
    if (!isOrdered) {
        std::vector<Ref<ATaskScenario>> tasks = ListTasks();
        for (const Ref<ATaskScenario>& task : tasks)
            if (task)
                task->Skip();
        return;
    }
    _skipping = true;
    // The running child (the first one when none has started); every later one is skipped by
    // NextStep as it starts.
    const auto& tasks = ListTasks();
    std::size_t index = playing && _currentTaskIndex >= 0 && static_cast<std::size_t>(_currentTaskIndex) < tasks.size()
                            ? static_cast<std::size_t>(_currentTaskIndex)
                            : 0;
    // Once this child completes, its done event leads to NextStep, which starts and skips the next
    // child, and so on to the end.
    if (index < tasks.size() && tasks[index])
        tasks[index]->Skip();
}

// Listeners are removed before the base invokes onDoneEvent, so a restart from that event keeps
// the ones it adds.
void GroupTasks::OnDone() {
    if (!isOrdered)
        for (const Ref<ATaskScenario>& task : ListTasks())
            if (task)
                task->OnDoneEvent().RemoveListener(this, &GroupTasks::OnGoalCompleted);
    ATaskScenario::OnDone();
}

void RegisterGroupTasks(TypeRegistry& registry) {
    registry.Register<GroupTasks>("GroupTasks", "Corvane.Vontra.Runtime.GroupTasks")
        .Describe("A composite task: runs its tasks one after another (isOrdered) or all at once, and can start itself on its first frame (selfPlay).")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(isOrdered, selfPlay, listTasks))
        .Method("NextStep", &GroupTasks::NextStep)
        .Property("IsSelfPlay", &GroupTasks::IsSelfPlay);
}

}  // namespace Corvane::Vontra::Runtime
