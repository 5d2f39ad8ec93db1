/*
 * Checks when a task that waits for an entity to come near a target completes. The constructor
 * loads a scene with the entity one unit away from the target and keeps pointers to both nodes.
 * The tests move the entity and then wait for a fixed step, since the task completes in that step
 * and not at the move itself.
 */
#include "Vontra/GoToTargetTask.h"

#include "Vontra/TaskFixture.h"

namespace {

using namespace VontraTesting;

class GoToTargetTaskTest : public TaskFixture {
protected:
    GoToTargetTaskTest() {
        Load(R"([
          {"name": "Learner", "position": [0, 0, 0]},
          {"name": "Station", "position": [1, 0, 0], "euler": [0, 90, 0]},
          {"name": "Walk", "components": [{"type": "GoToTargetTask", "entity": "/Learner", "target": "/Station",
              "indicatorTemplate": {"name": "Marker"}, "indicatorScale": 0.5}]}])");
        task = &Task<GoToTargetTask>("Walk");
        learner = host.ActiveScene()->Find("Learner");
        station = host.ActiveScene()->Find("Station");
    }

    /// Runs frames until one fixed step has run.
    void OnePhysicsStep() {
        // A frame may pass without a fixed step, so the wait is on the fixed time and not on a
        // number of frames.
        const float before = Time::fixedTime();
        host.RunUntil([&] { return Time::fixedTime() > before; }, 10);
    }

    GoToTargetTask* task = nullptr;
    Node* learner = nullptr;
    Node* station = nullptr;
};

TEST_F(GoToTargetTaskTest, ExactlyAtTheDistanceIsNotThereAHairCloserCompletesAtTheNextStep) {
    task->OnInit();
    ASSERT_EQ(station->GetChildCount(), 1) << "the marker stands at the target";
    EXPECT_EQ(station->GetChild(0)->localScale, Vector3(0.5f, 0.5f, 0.5f));
    // The distance is exactly 1, the trigger distance that the JSON leaves at its default, and the
    // comparison is strict: at x = 0.0001 the distance is 0.9999 and one step is enough.
    for (int i = 0; i < 5; ++i)
        OnePhysicsStep();
    EXPECT_FALSE(task->IsComplete()) << "exactly triggerDistance away";

    learner->SetPosition({0.0001f, 0, 0});
    EXPECT_FALSE(task->IsComplete()) << "not before a physics step";
    OnePhysicsStep();
    EXPECT_TRUE(task->IsComplete());
    host.Frame();
    EXPECT_EQ(station->GetChildCount(), 0) << "the marker is gone";
}

TEST_F(GoToTargetTaskTest, ASkipPutsTheEntityOnTheTargetAndCompletesAtTheNextStep) {
    task->OnInit();
    task->OnSkip();
    EXPECT_FALSE(task->IsComplete()) << "not during the skip";
    EXPECT_EQ(learner->GetPosition(), station->GetPosition());
    // The station is turned by 90°, so this check fails if the skip copies the position alone.
    EXPECT_TRUE(learner->GetRotation() == station->GetRotation());
    OnePhysicsStep();
    EXPECT_TRUE(task->IsComplete());
}

TEST_F(GoToTargetTaskTest, NothingHappensBeforeItStarts) {
    // The learner now stands on the target, so the missing OnInit is all that keeps the task from
    // completing.
    learner->SetPosition({1, 0, 0});
    OnePhysicsStep();
    EXPECT_FALSE(task->IsComplete());
    EXPECT_EQ(station->GetChildCount(), 0);
}

}  // namespace
