/*
 * Drives a list of tasks in sequence through their completion events. Init fills the list if
 * needed and calls SkipTo, which ends in GoToStep; that starts a task and listens for its
 * completion. The event reaches OnGoalCompleted, which drops the listener and calls NextStep,
 * leading back to GoToStep until the last task is done. These calls share m_currentStep as the
 * position in the list.
 */
#include "Vontra/Scenario.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Vontra/Logging/ALogger.h"

#include <string>

namespace Corvane::Vontra::Runtime {

void Scenario::Start() {
    if (selfStart)
        Init();
}

void Scenario::Init() {
    ALogger::Scenario.Log("Init scenario : " + GetNode().GetName() + " at " + std::to_string(m_currentStep), nullptr,
                          true);
    // A list set beforehand is kept as it is; otherwise the order of the direct children becomes
    // the order of the steps.
    if (m_tasks.empty()) {
        for (const auto& child : GetNode().Children()) {
            if (ATaskScenario* task = child->GetComponent<ATaskScenario>())
                m_tasks.emplace_back(task);
            else
                ALogger::Scenario.LogWarning("Scenario " + GetNode().GetName() + ": the child " + child->GetName() +
                                                 " holds no task and is passed over",
                                             nullptr, true);
        }
    }
    SkipTo(m_currentStep);
}

ATaskScenario* Scenario::GetCurrentTask() const {
    if (m_currentStep < 0 || static_cast<std::size_t>(m_currentStep) >= m_tasks.size())
        return nullptr;
    return m_tasks[static_cast<std::size_t>(m_currentStep)].get();
}

void Scenario::SkipTo(int index) {
    // With five tasks, SkipTo(2) completes tasks 0 and 1 and then starts task 2; SkipTo(0)
    // completes nothing and just starts the first.
    for (int i = 0; i < index && static_cast<std::size_t>(i) < m_tasks.size(); ++i)
        if (const Ref<ATaskScenario>& task = m_tasks[static_cast<std::size_t>(i)]) {
            // Completing the running step must not move the scenario on by itself: the target
            // is started below, once.
            task->OnDoneEvent().RemoveListener(this, &Scenario::OnGoalCompleted);
            task->OnDone();
        }
    GoToStep(index);
}

void Scenario::GoToStep(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_tasks.size() || !m_tasks[static_cast<std::size_t>(index)]) {
        ALogger::Scenario.LogError("Scenario " + GetNode().GetName() + " has no task at step " + std::to_string(index) +
                                       " (it has " + std::to_string(m_tasks.size()) + ")",
                                   nullptr, true);
        return;
    }
    m_currentStep = index;
    ATaskScenario& task = *m_tasks[static_cast<std::size_t>(index)];
    // One listener per step, also when the step is started again while it runs.
    task.OnDoneEvent().RemoveListener(this, &Scenario::OnGoalCompleted);
    task.OnDoneEvent().AddListener(this, &Scenario::OnGoalCompleted);
    // Comes last because a task may complete during this very call: the listener and m_currentStep
    // must already be set for OnGoalCompleted to move on from the right step.
    task.OnInit();
}

void Scenario::OnGoalCompleted() {
    // Must happen before NextStep, which changes m_currentStep and with it the task that
    // GetCurrentTask returns.
    if (ATaskScenario* task = GetCurrentTask())
        task->OnDoneEvent().RemoveListener(this, &Scenario::OnGoalCompleted);
    NextStep();
}

void Scenario::NextStep() {
    // The size is cast before the subtraction, so an empty list gives -1 and ends here instead of
    // wrapping around; with three tasks, step 2 is the end.
    if (m_currentStep >= static_cast<int>(m_tasks.size()) - 1) {
        ALogger::Scenario.Log("Sc\xC3\xA9nario termin\xC3\xA9", nullptr, true);
        return;
    }
    ++m_currentStep;
    GoToStep(m_currentStep);
    OnNextStep.Invoke();
}

void RegisterScenario(TypeRegistry& registry) {
    registry.Register<Scenario>("Scenario", "Corvane.Vontra.Runtime.Scenario")
        .Describe("Runs a flat list of tasks one after another, from m_currentStep on.")
        .Fields(VONTRA_FIELDS(m_name, m_tasks, m_currentStep, OnNextStep, selfStart))
        .Method("Init", &Scenario::Init)
        .Method("GoToStep", &Scenario::GoToStep)
        .Method("SkipTo", &Scenario::SkipTo)
        .Method("NextStep", &Scenario::NextStep)
        .Property("m_currentStep", &Scenario::CurrentStep);
}

}  // namespace Corvane::Vontra::Runtime
