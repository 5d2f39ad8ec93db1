/*
 * Covers the life of a task through CustomTask: start, completion, restart and the ways to skip.
 * State shows in three places that must agree: the node's name prefix, the Playing and IsComplete
 * flags, and the logged lines. Skipping reaches completion through the scene's own onSkipEvent
 * bindings, which call OnDone.
 */
#include "Vontra/TaskFixture.h"

namespace {

using namespace VontraTesting;

class TaskTest : public TaskFixture {};

TEST_F(TaskTest, RenamesWhileRunningAndOnCompletionAndLogsBoth) {
    Load(R"([{"name": "Pump", "components": [{"type": "CustomTask", "taskName": "Pump check"}]}])");
    CustomTask& task = Task("Pump");
    task.OnInit();
    EXPECT_EQ(task.GetNode().GetName(), "-> Pump");
    EXPECT_TRUE(task.Playing());
    task.OnDone();
    // The bytes C2 A4 are the UTF-8 form of the sign "¤", the prefix of a completed task.
    EXPECT_EQ(task.GetNode().GetName(), "\xC2\xA4 Pump");
    EXPECT_TRUE(task.IsComplete());
    EXPECT_FALSE(task.Playing());
    task.OnInit();
    EXPECT_EQ(task.GetNode().GetName(), "-> Pump") << "never both prefixes";
    EXPECT_FALSE(task.IsComplete());
    // The start line is logged before the rename and the completion line after it. Hence the first
    // start shows plain "Pump", the completion shows the new prefix, and the restart still shows
    // the prefix of the earlier completion.
    EXPECT_EQ(TaskLines(), (std::vector<std::string>{"start Pump", "complete \xC2\xA4 Pump", "start \xC2\xA4 Pump"}));
    // Name() gives the taskName from the scene, which the prefixes on the node don't touch.
    EXPECT_EQ(task.Name(), "Pump check");
}

TEST_F(TaskTest, DoneEventFiresOncePerStartAndNeverWithoutOne) {
    Load(R"([{"name": "T", "components": [{"type": "CustomTask"}]}])");
    CustomTask& task = Task("T");
    int done = 0;
    task.OnDoneEvent().AddListener(this, "count", [&] { ++done; });
    task.OnDone();  // never started: nothing at all
    EXPECT_EQ(done, 0);
    EXPECT_EQ(task.GetNode().GetName(), "T");
    EXPECT_TRUE(TaskLines().empty());
    task.OnInit();
    task.OnDone();
    // The first OnDone ended the run, so this one finds nothing running and the count stays at 1.
    task.OnDone();
    EXPECT_EQ(done, 1);
}

TEST_F(TaskTest, DebugSkipOnlyInEditorModeAndSkipByScenarioEverywhere) {
    // The skip reaction of a custom task completes it through the scene.
    Load(R"([{"name": "T", "components": [{"type": "CustomTask", "skip": true,
              "onSkipEvent": [{"target": ".#CustomTask", "call": "OnDone"}]}]},
             {"name": "U", "components": [{"type": "CustomTask",
              "onSkipEvent": [{"target": "/U", "call": "OnDone"}]}]}])");
    CustomTask& skipped = Task("T");
    skipped.OnInit();
    EXPECT_TRUE(skipped.Playing()) << "not in editor mode: runs normally";
    // Ends the normal run, so that the completion seen next can only come from the start in editor
    // mode.
    skipped.OnDone();
    Application::SetEditorMode(true);
    skipped.OnInit();
    EXPECT_TRUE(skipped.IsComplete()) << "editor mode: skipped as soon as it starts";

    // With editor mode off again and no skip flag on U, only SkipByScenario can explain its
    // completion. It is called before the start and stays in force for later ones.
    Application::SetEditorMode(false);
    CustomTask& forced = Task("U");
    forced.SkipByScenario();
    forced.OnInit();
    EXPECT_TRUE(forced.IsComplete());
    forced.OnInit();
    EXPECT_TRUE(forced.IsComplete()) << "skipped at every later start";
}

TEST_F(TaskTest, DisableAllSkipInSceneReachesInactiveNodes) {
    Load(R"([{"name": "A", "active": false, "components": [{"type": "CustomTask", "skip": true}]},
             {"name": "B", "components": [{"type": "CustomTask", "skip": true}]}])");
    // Called on B alone, yet it must also clear the flag on A, whose node is inactive.
    Task("B").DisableAllSkipInScene();
    EXPECT_FALSE(Task("A").skip);
    EXPECT_FALSE(Task("B").skip);
}

}  // namespace
