/*
 * Follows a scenario, or a task group when no scenario is set, and shows its progress on the
 * learner's cards. `Start` and each `LateUpdate` call `Follow`, which lists the steps, finds the
 * current one, and either calls `Complete` or rewrites the instruction when the step or running
 * task has changed. `_completed` ends the following. Feedback has its own deadline in
 * `_feedbackUntil`, where a negative value means none.
 */
#include "App/Guidance/StepGuide.h"

#include "App/Scenarios/Score/ScoreTracker.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/Text.h"
#include "Vontra/ATaskScenario.h"
#include "Vontra/GroupTasks.h"
#include "Vontra/Scenario.h"

#include <algorithm>

using Corvane::Vontra::Runtime::ATaskScenario;

namespace {

// A null label is skipped, so a scene can leave out parts of the cards.
void SetText(const Ref<Text>& label, const std::string& text) {
    if (label && label->text != text)
        label->SetText(text);
}

void SetShown(const Ref<Node>& node, bool shown) {
    if (node && node->ActiveSelf() != shown)
        node->SetActive(shown);
}

/// The running task below `task` that has something to say: a running child task of its node's
/// children with a description, searched depth first; `task` itself when none has.
const ATaskScenario& DeepestRunning(const ATaskScenario& task) {
    for (const auto& child : task.GetNode().Children()) {
        const ATaskScenario* sub = child->GetComponent<ATaskScenario>();
        if (sub && sub->Playing() && !sub->IsComplete()) {
            // The search returns its own argument when nothing lower qualifies, so `sub` itself is
            // considered too. An undescribed child with a described running child yields that
            // grandchild; if its whole branch has nothing to say, the next sibling is tried.
            const ATaskScenario& deepest = DeepestRunning(*sub);
            if (!deepest.Description().empty() && deepest.displayDescription)
                return deepest;
        }
    }
    return task;
}

}  // namespace

void StepGuide::Start() {
    SetShown(m_completionCard, false);
    HideFeedback();
    Follow();
}

void StepGuide::LateUpdate() {
    if (_feedbackUntil >= 0.0f && Time::time() >= _feedbackUntil)
        HideFeedback();
    Follow();
}

void StepGuide::Follow() {
    if (_completed)
        return;
    // The steps and the running one, of the scenario or of the group.
    std::vector<ATaskScenario*> steps;
    int step = 0;
    if (m_scenario) {
        for (const auto& task : m_scenario->m_tasks)
            steps.push_back(task.get());
        step = m_scenario->CurrentStep();
    } else if (m_group) {
        if (!m_group->listTasks.empty()) {
            for (const auto& task : m_group->listTasks)
                steps.push_back(task.get());
        } else {
            for (const auto& child : m_group->GetNode().Children())
                if (ATaskScenario* task = child->GetComponent<ATaskScenario>())
                    steps.push_back(task);
        }
        // A group's step is the number of finished tasks before the first unfinished one: done,
        // done, running, done gives step 2. A null entry also stops the count.
        while (step < static_cast<int>(steps.size()) && steps[step] && steps[step]->IsComplete())
            ++step;
    } else {
        return;
    }
    // This also guards the test below, since `all_of` is true for an empty list and would show the
    // completion card at once.
    if (steps.empty())
        return;  // a scenario fills its list when it starts
    const bool allDone = std::all_of(steps.begin(), steps.end(), [](const ATaskScenario* t) { return t && t->IsComplete(); });
    // Tested before the check that the group is playing, so a group that has finished and stopped
    // still reaches the completion card.
    if (step >= static_cast<int>(steps.size()) || allDone || (m_group && m_group->IsComplete())) {
        Complete();
        return;
    }
    ATaskScenario* task = steps[step];
    if (!task || (m_group && !m_group->Playing()))
        return;  // nothing to say before the group starts
    // Written when the step or its running task changes, so that the scene may change the text
    // in between (a timeline's prompt).
    const ATaskScenario* deepest = &DeepestRunning(*task);
    if (step == _shownStep && deepest == _shownTask.get())
        return;
    // Feedback belongs to the step it was given in; a change of running task within the same step
    // leaves it visible.
    if (step != _shownStep)
        HideFeedback();
    _shownStep = step;
    _shownTask = Ref<ATaskScenario>(const_cast<ATaskScenario*>(deepest));
    // `step` counts from 0, so step 2 of 5 reads "Étape 3 / 5".
    SetText(m_stepText, "Étape " + std::to_string(step + 1) + " / " + std::to_string(steps.size()));
    SetText(m_instructionText, InstructionOf(step, *task));
    SetShown(m_instructionCard, true);
}

// Takes the first text available: the scene's own instruction for this step, the description of
// the deepest running task, the task's name, then `p_originalGoName`. An empty entry in
// `m_instructions` therefore leaves that step to its task.
std::string StepGuide::InstructionOf(int step, ATaskScenario& task) const {
    if (step >= 0 && step < static_cast<int>(m_instructions.size()) && !m_instructions[step].empty())
        return m_instructions[step];
    const ATaskScenario& deepest = DeepestRunning(task);
    if (!deepest.Description().empty() && deepest.displayDescription)
        return deepest.Description();
    return task.Name().empty() ? task.p_originalGoName : task.Name();
}

void StepGuide::ShowFeedback(const std::string& message) {
    SetText(m_feedbackText, message);
    SetShown(m_feedback, !message.empty());
    // With 4 seconds at time 10 the line goes at 14. A duration of 0 or less sets no deadline, so
    // the line stays until it is hidden explicitly, the step changes or the guide completes.
    _feedbackUntil = p_feedbackSeconds > 0.0f ? Time::time() + p_feedbackSeconds : -1.0f;
}

void StepGuide::HideFeedback() {
    SetShown(m_feedback, false);
    SetText(m_feedbackText, "");
    _feedbackUntil = -1.0f;
}

// Also a registered method, so it can be called before the tasks are done; `Follow` then stops
// updating the cards. A second call has no effect.
void StepGuide::Complete() {
    if (_completed)
        return;
    _completed = true;
    HideFeedback();
    SetShown(m_instructionCard, false);
    SetText(m_completionText, p_completionMessage);
    // The score is read once here, so points given later do not change the card.
    if (m_scoreTracker)
        SetText(m_scoreText, "Score : " + NumberFormat::General(m_scoreTracker->GetPoints()));
    SetShown(m_completionCard, true);
}

void RegisterStepGuide(TypeRegistry& registry) {
    registry.Register<StepGuide>("StepGuide")
        .Describe("The learner's guide through a scenario: an instruction card that says which step is running (\"Étape n / m\") and what to do, a line of feedback after a wrong action, and a completion card with the score where the scene keeps one.")
        .Fields(VONTRA_FIELDS(m_scenario, m_group, m_instructions, m_instructionCard, m_stepText, m_instructionText, m_feedback,
                              m_feedbackText, m_completionCard, m_completionText, m_scoreText, m_scoreTracker,
                              p_completionMessage, p_feedbackSeconds))
        .Method("ShowFeedback", &StepGuide::ShowFeedback)
        .Method("HideFeedback", &StepGuide::HideFeedback)
        .Method("Complete", &StepGuide::Complete);
}
