#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <string>
#include <vector>

class Node;
class ScoreTracker;
class Text;
namespace Corvane::Vontra::Runtime {
class ATaskScenario;
class GroupTasks;
class Scenario;
}  // namespace Corvane::Vontra::Runtime

/// The learner's guide through a scenario: an instruction card that says which step is running
/// ("Étape n / m") and what to do, a line of feedback after a wrong action, and a completion card
/// once the last step is done, with the score where the scene keeps one.
///
/// It follows `m_scenario` (or `m_group`) after every frame: the step is the current one, the
/// instruction `m_instructions[step]` when given, else the description of the most deeply
/// running task of that step (a group's running child), else its task name. The texts are
/// written when the step or that task changes: in between the scene may change them. Without
/// either the cards show what the scene sets and `Complete` is called by a scene reaction.
/// The instruction card is shown once it has a step to say (a scene may keep it inactive until
/// then, so that no empty card shows before the first step starts).
class StepGuide : public Component {
public:
    /// Shows `message` on the feedback line for `p_feedbackSeconds` (0: until the step changes).
    void ShowFeedback(const std::string& message);
    void HideFeedback();
    /// Hides the instruction card and shows the completion card with `p_completionMessage` and,
    /// with a score tracker, "Score : " and its points. Once only.
    void Complete();
    bool IsCompleted() const { return _completed; }

    Ref<Corvane::Vontra::Runtime::Scenario> m_scenario;
    /// Followed instead when there is no scenario: its child tasks are the steps, the first not
    /// completed is the running one.
    Ref<Corvane::Vontra::Runtime::GroupTasks> m_group;
    std::vector<std::string> m_instructions;
    Ref<Node> m_instructionCard;
    Ref<Text> m_stepText;
    Ref<Text> m_instructionText;
    Ref<Node> m_feedback;  // shown with its text, hidden without
    Ref<Text> m_feedbackText;
    Ref<Node> m_completionCard;
    Ref<Text> m_completionText;
    Ref<Text> m_scoreText;
    Ref<ScoreTracker> m_scoreTracker;
    std::string p_completionMessage = "Scénario terminé";
    float p_feedbackSeconds = 4.0f;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Follow();
    std::string InstructionOf(int step, Corvane::Vontra::Runtime::ATaskScenario& task) const;

    int _shownStep = -1;
    Ref<Corvane::Vontra::Runtime::ATaskScenario> _shownTask;
    float _feedbackUntil = -1.0f;  // game time; below 0: no time limit
    bool _completed = false;
};
