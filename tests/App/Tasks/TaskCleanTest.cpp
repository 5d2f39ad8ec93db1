/*
 * Runs a TaskClean over three dirty boxes, Up, Middle and Down, and checks when it completes, in
 * which order it records the zones and how it swaps and restores the painter's brush scale. The
 * fixture loads the boxes and waits until their dirt is counted; the tests then start the task
 * with OnInit, erase parts of the zones and let simulated time run before they look at the result.
 * Recorded zones are indices: 0 is Up, 1 is Middle and 2 is Down.
 */
#include "App/Tasks/TaskClean.h"

#include "App/Cleaning/CleaningScene.h"
#include "Platform/Rendering/TouchPainter.h"

#include <vector>

namespace {

using namespace AppTesting;

class TaskCleanTest : public CleaningFixture {
protected:
    void SetUp() override {
        // The painter's own scale of 1.5 differs from the task's 4, so a check can tell a swapped
        // brush from a restored one.
        LoadBoxes(R"(, {"name": "Painter", "active": false, "components": [{"type": "TouchPainter", "brushScale": 1.5}]},
                  {"name": "Clean", "components": [{"type": "TaskClean", "p_dirtyCubeUp": "/Up#DirtyCube",
                   "p_dirtyCubeMiddle": "/Middle#DirtyCube", "p_dirtyCubeDown": "/Down#DirtyCube", "p_MousePointerScale": 4}]})");
        task = At<TaskClean>("Clean");
        // The listener is added before any OnInit, so the first value reported, 0, is captured as
        // well.
        task->OnCleaningStateUpdate.AddListener(this, "cleaned", [this](float cleaned) { reported.push_back(cleaned); });
        RunSeconds(1.6);  // the boxes have counted their dirt
    }
    TouchPainter* Painter() { return Find("Painter")->GetComponent<TouchPainter>(); }

    TaskClean* task = nullptr;
    std::vector<float> reported;
};

TEST_F(TaskCleanTest, TheZonesAreRecordedInTheOrderTheyBecameClean) {
    task->OnInit();
    EXPECT_FLOAT_EQ(Painter()->GetBrushScale(), 4.0f) << "the inactive painter is found";
    EXPECT_FLOAT_EQ(task->p_MousePointerScaleOrignale, 1.5f);
    // Each zone gets more than a second to itself, so the record must follow the erasing: Down,
    // Up, Middle gives {2, 0, 1}.
    for (const char* zone : {"Down", "Up", "Middle"}) {
        Erase(zone, 100);
        RunSeconds(1.1);
    }
    EXPECT_EQ(task->p_cleaningOrder, (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(task->IsComplete());
    EXPECT_FLOAT_EQ(Painter()->GetBrushScale(), 1.5f) << "restored at completion";
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.front(), 0.0f);
    EXPECT_FLOAT_EQ(reported.back(), 1.0f);
}

TEST_F(TaskCleanTest, ASurfaceCleanAtOnceCompletesAfterTheFirstSecondInZoneOrder) {
    for (const char* zone : {"Up", "Middle", "Down"})
        Erase(zone, 100);
    RunSeconds(1.1);
    task->OnInit();
    host.RunFrames(59);
    EXPECT_FALSE(task->IsComplete()) << "never in its first second";
    RunSeconds(0.1);
    EXPECT_TRUE(task->IsComplete());
    // All three zones were clean before the start, so there is no order of cleaning to record and
    // the zone indices decide.
    EXPECT_EQ(task->p_cleaningOrder, (std::vector<int>{0, 1, 2}));
}

TEST_F(TaskCleanTest, TheTaskCompletesOnlyWhenTheDirtyFractionFallsBelowTheThreshold) {
    task->OnInit();
    struct Step {
        int up, middle, down;
        bool complete;
    };
    // 100 + 100 + 97 leaves a dirty fraction of exactly 0.01: not below it.
    for (const Step& step : {Step{100, 100, 96, false}, Step{100, 100, 97, false}, Step{100, 100, 98, true}}) {
        // The amounts are totals for a zone, not additions. With 98 in the lower zone, 2 of 300
        // stay dirty, about 0.0067, which is below 0.01; with 96 it is 4 of 300, about 0.0133.
        Erase("Up", step.up);
        Erase("Middle", step.middle);
        Erase("Down", step.down);
        RunSeconds(1.1);
        EXPECT_EQ(task->IsComplete(), step.complete) << step.down;
    }
    EXPECT_EQ(task->p_cleaningOrder, (std::vector<int>{0, 1, 2})) << "the lower zone (98) is appended at completion";
}

TEST_F(TaskCleanTest, ASkippedTaskKeepsRunning) {
    task->OnInit();
    Erase("Middle", 100);
    RunSeconds(1.1);
    task->OnSkip();
    EXPECT_FALSE(task->IsComplete());
    EXPECT_EQ(task->p_cleaningOrder, (std::vector<int>{1}));
}

TEST_F(TaskCleanTest, ARestartTimesItsFirstSecondAfreshKeepsTheOrderAndRestoresTheBrushOfBeforeTheFirstStart) {
    task->OnInit();
    Erase("Down", 100);
    RunSeconds(1.1);
    ASSERT_EQ(task->p_cleaningOrder, (std::vector<int>{2}));

    // Started again while running: the brush is the task's own by now.
    task->OnInit();
    EXPECT_FLOAT_EQ(Painter()->GetBrushScale(), 4.0f);
    EXPECT_EQ(task->p_cleaningOrder, (std::vector<int>{2})) << "a restart keeps the zones recorded";
    Erase("Up", 100);
    Erase("Middle", 100);
    // By now 2.05 seconds have passed since the first OnInit but only 0.95 since the second, so an
    // unfinished task shows that the timer began again.
    RunSeconds(0.95);
    EXPECT_FALSE(task->IsComplete()) << "never in the first second after the restart";
    RunSeconds(0.2);
    ASSERT_TRUE(task->IsComplete());
    EXPECT_EQ(task->p_cleaningOrder, (std::vector<int>{2, 0, 1}));
    EXPECT_FLOAT_EQ(Painter()->GetBrushScale(), 1.5f) << "the scale from before the task, not the task's own";

    // Started again once complete: it runs, then completes again on the clean surface.
    int done = 0;
    // Added after the first completion, so the count covers the second run alone.
    task->onDoneEvent.AddListener(this, "done", [&done] { ++done; });
    task->OnInit();
    EXPECT_FALSE(task->IsComplete());
    EXPECT_FLOAT_EQ(Painter()->GetBrushScale(), 4.0f);
    RunSeconds(1.1);
    EXPECT_TRUE(task->IsComplete());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(task->p_cleaningOrder, (std::vector<int>{2, 0, 1})) << "nothing appended twice";
    EXPECT_FLOAT_EQ(Painter()->GetBrushScale(), 1.5f);
}

}  // namespace
