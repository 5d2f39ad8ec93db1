/*
 * Checks how a group starts, skips and completes its child tasks, in turn or all at once.
 * LoadGroup builds a group with three child tasks, a child without a task and a deeper task that
 * doesn't belong to it, and counts the group's completions in groupDone. The tests drive the group
 * and its children by direct calls, and the group reacts within those calls. Only the self-play
 * test runs a frame.
 */
#include "Vontra/TaskFixture.h"

namespace {

using namespace VontraTesting;

class GroupTasksTest : public TaskFixture {
protected:
    void LoadGroup(bool ordered, bool selfPlay = false) {
        // The onSkipEvent of A, B and C calls OnDone on the child itself, so skipping one of them
        // completes it at once. The skip tests rely on this.
        Load(std::string(R"([{"name": "G", "components": [{"type": "GroupTasks", "isOrdered": )") +
             (ordered ? "true" : "false") + ", \"selfPlay\": " + (selfPlay ? "true" : "false") + R"(}],
              "children": [
                {"name": "A", "components": [{"type": "CustomTask", "onSkipEvent": [{"target": ".", "call": "OnDone"}]}]},
                {"name": "NotATask"},
                {"name": "B", "active": false, "components": [{"type": "CustomTask", "onSkipEvent": [{"target": ".", "call": "OnDone"}]}]},
                {"name": "C", "components": [{"type": "CustomTask", "onSkipEvent": [{"target": ".", "call": "OnDone"}]}],
                 "children": [{"name": "Deep", "components": [{"type": "CustomTask"}]}]}]}])");
        group = &Task<GroupTasks>("G");
        group->OnDoneEvent().AddListener(this, "count", [this] { ++groupDone; });
    }
    CustomTask& Child(const std::string& name) {
        // Names are compared by their end, because a task's node can carry a prefix, as in "-> A".
        // "NotATask" ends in none of the three letters, so the child found does hold a task.
        for (const auto& child : group->GetNode().Children())
            if (child->GetName().ends_with(name))
                return *child->GetComponent<CustomTask>();
        // ADD_FAILURE doesn't leave the method, so a reference still has to be returned; the first
        // child serves for that.
        ADD_FAILURE() << name;
        return *group->GetNode().GetChild(0)->GetComponent<CustomTask>();
    }

    GroupTasks* group = nullptr;
    int groupDone = 0;
};

TEST_F(GroupTasksTest, OrderedGroupRunsChildrenInTurnAndCompletesWithTheLast) {
    LoadGroup(true);
    group->OnInit();
    EXPECT_TRUE(Child("A").Playing());
    EXPECT_FALSE(Child("B").Playing());
    Child("A").OnDone();
    EXPECT_TRUE(Child("B").Playing()) << "inactive children are tasks of the group too";
    Child("B").OnDone();
    EXPECT_FALSE(Child("C").GetNode().GetChild(0)->GetComponent<CustomTask>()->Playing())
        << "deeper descendants are not the group's";
    Child("C").OnDone();
    EXPECT_EQ(groupDone, 1);
    EXPECT_TRUE(group->IsComplete());
    // The group's completion line comes before that of the child that completed it.
    std::vector<std::string> lines = TaskLines();
    EXPECT_EQ(lines.back(), "complete \xC2\xA4 C");
    EXPECT_EQ(lines[lines.size() - 2], "complete \xC2\xA4 G");
}

TEST_F(GroupTasksTest, UnorderedGroupStartsAllAndCompletesWhenTheLastOneDoes) {
    LoadGroup(false);
    group->OnInit();
    EXPECT_TRUE(Child("A").Playing() && Child("B").Playing() && Child("C").Playing());
    // The children complete out of order with B last, so the group has to wait for all of them and
    // not for the last one in the list.
    Child("C").OnDone();
    Child("A").OnDone();
    EXPECT_EQ(groupDone, 0);
    Child("B").OnDone();
    EXPECT_EQ(groupDone, 1);
    // Listeners were removed at completion: a restarted child completing does not reach the group.
    Child("A").OnInit();
    Child("A").OnDone();
    EXPECT_EQ(groupDone, 1);
}

TEST_F(GroupTasksTest, EmptyGroupsCompleteAsSoonAsTheyStart) {
    for (bool ordered : {true, false}) {
        SCOPED_TRACE(ordered ? "ordered" : "unordered");
        // The one child holds no task, so the group has nothing to wait for and OnInit itself has
        // to raise the done event, once.
        Load(std::string(R"([{"name": "E", "components": [{"type": "GroupTasks", "isOrdered": )") +
             (ordered ? "true" : "false") + R"(}], "children": [{"name": "Plain"}]}])");
        GroupTasks& empty = Task<GroupTasks>("E");
        int done = 0;
        empty.OnDoneEvent().AddListener(this, "count", [&] { ++done; });
        empty.OnInit();
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(empty.IsComplete());
    }
}

TEST_F(GroupTasksTest, SkippedOrderedGroupSkipsEachChildAsItStarts) {
    LoadGroup(true);
    // The skip is asked for before the start, when no child is running. Each child is then skipped
    // as it starts, and its completion brings on the next, so all three complete within OnInit.
    group->SkipByScenario();
    group->OnInit();
    EXPECT_TRUE(Child("A").IsComplete());
    EXPECT_TRUE(Child("B").IsComplete());
    EXPECT_TRUE(Child("C").IsComplete());
    EXPECT_EQ(groupDone, 1);
}

TEST_F(GroupTasksTest, SkippingAnOrderedGroupMidwaySkipsTheRunningChildAndEveryLaterOne) {
    LoadGroup(true);
    group->OnInit();
    Child("A").OnDone();
    ASSERT_TRUE(Child("B").Playing());
    // The completion of B starts C while the skip is still going on, so the skip has to stay in
    // force beyond the child that was running.
    group->OnSkip();
    EXPECT_TRUE(Child("B").IsComplete()) << "the running child is skipped, not the completed first one";
    EXPECT_TRUE(Child("C").IsComplete()) << "a later child is skipped as it starts";
    EXPECT_EQ(groupDone, 1);
}

TEST_F(GroupTasksTest, ARestartedUnorderedGroupCountsOnlyCompletionsOfThisRun) {
    // A completes as soon as it starts, before B and C are started again.
    Load(R"([{"name": "G", "components": [{"type": "GroupTasks"}], "children": [
        {"name": "A", "components": [{"type": "CustomTask", "onInitEvent": [{"target": ".", "call": "OnDone"}]}]},
        {"name": "B", "components": [{"type": "CustomTask"}]},
        {"name": "C", "components": [{"type": "CustomTask"}]}]}])");
    group = &Task<GroupTasks>("G");
    group->OnDoneEvent().AddListener(this, "count", [this] { ++groupDone; });
    // In the second run A completes inside OnInit while B and C are still complete from the first.
    // A group that asked its children for their state would finish right there. The count
    // therefore has to go from 0 to 1 in the first run and from 1 to 2 in the second, each time at
    // the completion of B.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        group->OnInit();
        EXPECT_EQ(groupDone, run - 1) << "B and C completed in the earlier run only";
        EXPECT_TRUE(Child("B").Playing() && Child("C").Playing());
        Child("C").OnDone();
        EXPECT_EQ(groupDone, run - 1);
        Child("B").OnDone();
        EXPECT_EQ(groupDone, run);
    }
}

TEST_F(GroupTasksTest, SkippedUnorderedGroupSkipsEveryChild) {
    LoadGroup(false);
    group->OnInit();
    // Three running children are completed by this one call, yet the group completes once.
    group->OnSkip();
    EXPECT_EQ(groupDone, 1);
}

TEST_F(GroupTasksTest, SelfPlayStartsOnTheFirstFrame) {
    LoadGroup(true, true);
    // Loading alone doesn't start the group, which leaves time to add listeners before the first
    // frame.
    EXPECT_FALSE(group->Playing());
    host.Frame();
    EXPECT_TRUE(group->Playing());
    EXPECT_TRUE(Child("A").Playing());
}

TEST_F(GroupTasksTest, UnorderedGroupWithAnEmptySlotNeverCompletes) {
    // The list is given here instead of being taken from the children, and its null slot holds the
    // group open: A, the one real task, completes and the group still doesn't.
    Load(R"([{"name": "G", "components": [{"type": "GroupTasks", "listTasks": ["A", null]}],
              "children": [{"name": "A", "components": [{"type": "CustomTask"}]}]}])");
    GroupTasks& g = Task<GroupTasks>("G");
    g.OnInit();
    Task("-> G/-> A").OnDone();
    EXPECT_FALSE(g.IsComplete());
}

}  // namespace
