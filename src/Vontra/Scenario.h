#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Vontra/ATaskScenario.h"

#include <string>
#include <vector>

namespace Corvane::Vontra::Runtime {

/// Runs a flat list of tasks one after another, from m_currentStep on.
class Scenario : public Component {
public:
    /// Logs the start, fills m_tasks from the child nodes when empty, and skips to m_currentStep.
    void Init();
    /// The task at m_currentStep, or null.
    ATaskScenario* GetCurrentTask() const;
    /// Starts the task at `index` and listens for its completion.
    void GoToStep(int index);
    /// Completes every running task before `index`, then goes to `index`.
    void SkipTo(int index);
    /// Goes to the next step, or logs the end of the scenario after the last.
    void NextStep();
    int CurrentStep() const { return m_currentStep; }

    std::string m_name;
    std::vector<Ref<ATaskScenario>> m_tasks;
    int m_currentStep = 0;
    Event<> OnNextStep;
    bool selfStart = false;

protected:
    void Start() override;

private:
    void OnGoalCompleted();
};

}  // namespace Corvane::Vontra::Runtime
