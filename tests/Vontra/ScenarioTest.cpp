/*
 * Checks that a scenario runs its child tasks one after another from a given step, can skip ahead,
 * and logs its start and its end. LoadScenario builds three tasks and counts the OnNextStep
 * events. The tests complete the tasks through Step and OnDone, and read the outcome from the
 * tasks' states and the captured log.
 */
#include "Vontra/TaskFixture.h"

namespace {

using namespace VontraTesting;

class ScenarioTest : public TaskFixture {
protected:
    void LoadScenario(int step) {
        Load(R"([{"name": "Main", "components": [{"type": "Scenario", "m_currentStep": )" + std::to_string(step) + R"(}],
                  "children": [{"name": "T0", "components": [{"type": "CustomTask"}]},
                               {"name": "T1", "components": [{"type": "CustomTask"}]},
                               {"name": "T2", "components": [{"type": "CustomTask"}]}]}])");
        scenario = &Task<Scenario>("Main");
        scenario->OnNextStep.AddListener(this, "count", [this] { ++nextSteps; });
    }
    CustomTask& Step(int index) { return *scenario->GetNode().GetChild(index)->GetComponent<CustomTask>(); }

    Scenario* scenario = nullptr;
    int nextSteps = 0;
};

TEST_F(ScenarioTest, RunsItsTasksInTurnAndLogsTheEndOnce) {
    LoadScenario(0);
    scenario->Init();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Step(i).Playing()) << i;
        Step(i).OnDone();
    }
    // Three tasks have two changes of step between them; the last completion ends the scenario
    // without raising the event.
    EXPECT_EQ(nextSteps, 2);
    EXPECT_EQ(log.Count("Scenario: Sc\xC3\xA9nario termin\xC3\xA9"), 1);
    EXPECT_TRUE(log.Contains("] Scenario: Init scenario : Main at 0"));
}

TEST_F(ScenarioTest, StartedAtStepTwoStartsOnlyThatTask) {
    LoadScenario(2);
    scenario->Init();
    // The earlier tasks are neither playing nor complete: starting at a later step passes over
    // them without skipping them.
    EXPECT_FALSE(Step(0).Playing() || Step(0).IsComplete());
    EXPECT_FALSE(Step(1).Playing() || Step(1).IsComplete());
    EXPECT_TRUE(Step(2).Playing());
    EXPECT_TRUE(log.Messages().front().ends_with("Scenario: Init scenario : Main at 2")) << log.Text();
}

TEST_F(ScenarioTest, SkipToCompletesRunningEarlierTasksAndStartsTheTargetOnce) {
    for (int target : {1, 2}) {
        SCOPED_TRACE(target);
        LoadScenario(0);
        scenario->Init();
        // Drops the lines written by Init, among them the start of T0, so that only starts caused
        // by the skip are collected. It also keeps the end line of the first turn out of the count
        // in the second.
        log.Clear();
        scenario->SkipTo(target);
        EXPECT_TRUE(Step(0).IsComplete());
        EXPECT_TRUE(Step(target).Playing());
        EXPECT_EQ(scenario->CurrentStep(), target);
        std::vector<std::string> starts;
        for (const std::string& line : TaskLines())
            if (line.starts_with("start "))
                starts.push_back(line);
        // For target 2 this also shows that T1, which lies between, is never started.
        EXPECT_EQ(starts, std::vector<std::string>{"start T" + std::to_string(target)});
        // From the target on, the scenario goes on one step per completion and ends once.
        for (int i = target; i < 3; ++i) {
            ASSERT_TRUE(Step(i).Playing()) << i;
            Step(i).OnDone();
        }
        EXPECT_EQ(log.Count("Scenario: Sc\xC3\xA9nario termin\xC3\xA9"), 1) << log.Text();
    }
}

TEST_F(ScenarioTest, AStepOutsideTheListIsReported) {
    LoadScenario(5);
    // With three tasks the steps run from 0 to 2, so step 5 has no task and the error has to name
    // both numbers.
    scenario->Init();
    EXPECT_TRUE(log.Contains("[ERR]"));
    EXPECT_TRUE(log.Contains("has no task at step 5 (it has 3)"));
}

TEST_F(ScenarioTest, SelfStartOnTheFirstFrame) {
    Load(R"([{"name": "S", "components": [{"type": "Scenario", "selfStart": true}],
              "children": [{"name": "Only", "components": [{"type": "CustomTask"}]}, {"name": "Decor"}]}])");
    // Decor holds no task; it is reported and doesn't keep the scenario from starting its one real
    // task.
    host.Frame();
    EXPECT_TRUE(Task("S/-> Only").Playing());
    EXPECT_TRUE(log.Contains("the child Decor holds no task and is passed over"));
}

}  // namespace
