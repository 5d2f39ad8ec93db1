/*
 * Checks when suspended routines resume and what ends them. The tests start coroutines on a
 * component of one node, step the host frame by frame and compare the texts that the routines push
 * into a shared list. The host runs at 10 frames a second, so a wait in seconds ends on a
 * predictable frame. Some routines hold a counted local, which shows whether a stopped coroutine's
 * frame was really destroyed.
 */
#include "Platform/Routines/Awaitables.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Time/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Counts live instances, to show that a stopped routine's locals are destroyed.
struct Counted {
    // Shared by all tests in the process, so the absolute counts expected below hold only if
    // earlier tests left no instance alive.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

class Runner : public Component {};

class RoutineTest : public testing::Test {
protected:
    RoutineTest() : host(Settings()) {
        node = Node::Create("R");
        runner = node->AddComponent<Runner>();
    }
    static HostSettings Settings() {
        HostSettings settings;
        settings.frameRate = 10.0;  // 0.1 s per frame
        return settings;
    }

    Host host;
    Node* node;
    Runner* runner;
    // Routines write here through a reference, so the list has to outlive each resume.
    std::vector<std::string> steps;
};

// A coroutine keeps a reference parameter as a reference: the caller's list must still exist after
// every wait, not just during the call.
Routine Steps(std::vector<std::string>& steps) {
    steps.push_back("start@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    steps.push_back("next@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds(0.25);
    steps.push_back("seconds@" + std::to_string(Time::frameCount()));
    co_await WaitForEndOfFrame{};
    steps.push_back("endOfFrame@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, EachWaitResumesOnItsFrame) {
    host.Frame();  // frame 1
    runner->StartRoutine(Steps(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"start@1"})) << "runs at once up to the first wait";
    host.RunFrames(6);
    // next at frame 2 (t = 0.2); 0.25 s later is t >= 0.45: frame 5; end of that same frame.
    EXPECT_EQ(steps, (std::vector<std::string>{"start@1", "next@2", "seconds@5", "endOfFrame@5"}));
    // A routine that has run to its end no longer counts as running.
    EXPECT_EQ(host.Routines().RunningCount(), 0);
}

Routine WaitsFor(bool& flag, std::vector<std::string>& steps) {
    co_await WaitUntil([&] { return flag; });
    steps.push_back("until@" + std::to_string(Time::frameCount()));
    co_await WaitUntil([] { return true; });  // already true: goes on without waiting
    steps.push_back("again@" + std::to_string(Time::frameCount()));
    co_await WaitWhile([&] { return flag; });
    steps.push_back("while@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, ConditionsAreCheckedEachFrameAndAnAlreadyTrueOneDoesNotWait) {
    bool flag = false;
    runner->StartRoutine(WaitsFor(flag, steps));
    host.RunFrames(3);
    EXPECT_TRUE(steps.empty());
    flag = true;
    host.Frame();  // frame 4
    // Both texts carry frame 4: the second condition holds at once, so no frame passes between
    // them.
    EXPECT_EQ(steps, (std::vector<std::string>{"until@4", "again@4"}));
    flag = false;
    host.Frame();
    EXPECT_EQ(steps.back(), "while@5");
}

Routine Child(std::vector<std::string>& steps) {
    steps.push_back("child start");
    co_await NextFrame{};
    steps.push_back("child end");
}

Routine Parent(std::vector<std::string>& steps) {
    steps.push_back("parent start");
    // The child runs at once up to its own first wait. When it ends, the parent goes on within the
    // same frame, hence "parent end@2" right after "child end".
    co_await Child(steps);
    steps.push_back("parent end@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToItsEnd) {
    host.Frame();
    runner->StartRoutine(Parent(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start"}));
    host.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start", "child end", "parent end@2"}));
}

Routine Forever(std::vector<std::string>& steps) {
    Counted local;
    for (;;) {
        steps.push_back("tick");
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, DeactivatingTheNodeStopsAndDestroysWithoutResuming) {
    runner->StartRoutine(Forever(steps));
    EXPECT_EQ(Counted::alive, 1);
    host.RunFrames(2);
    // One tick when started and one for each of the two frames.
    EXPECT_EQ(steps.size(), 3u);
    node->SetActive(false);
    EXPECT_EQ(Counted::alive, 0) << "the frame is destroyed at once";
    // Activating the node again must not bring back what deactivating it stopped.
    node->SetActive(true);
    host.RunFrames(2);
    EXPECT_EQ(steps.size(), 3u) << "never resumed";
}

TEST_F(RoutineTest, DestroyingTheComponentStopsItsRoutines) {
    runner->StartRoutine(Forever(steps));
    RoutineHandle other = runner->StartRoutine(Forever(steps));
    EXPECT_TRUE(other.IsRunning());
    host.Frame();
    Object::Destroy(runner);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_FALSE(other.IsRunning());
    host.RunFrames(2);
    // Two routines ticked at their start and again in the one frame before the destruction: 2 + 2
    // = 4, with nothing added by the later frames.
    EXPECT_EQ(steps.size(), 4u);
}

Routine StopsItself(Node& node, std::vector<std::string>& steps) {
    Counted local;
    co_await NextFrame{};
    node.SetActive(false);  // stops this routine: it runs on to its next wait, then ends
    steps.push_back("after deactivate");
    co_await NextFrame{};
    steps.push_back("never");
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnNodeEndsAtItsNextWait) {
    runner->StartRoutine(StopsItself(*node, steps));
    // The first frame resumes the routine, which deactivates its node and ends at the following
    // wait; the other two would show a wrong resume.
    host.RunFrames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"after deactivate"}));
    EXPECT_EQ(Counted::alive, 0);
}

Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("bad");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    LogCapture log;
    runner->StartRoutine(Throws());
    runner->StartRoutine(Forever(steps));
    host.RunFrames(2);
    EXPECT_TRUE(log.Contains("Routine of R ended by an exception: bad"));
    // The routine that threw is gone, while the endless one beside it still runs.
    EXPECT_EQ(host.Routines().RunningCount(), 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeIsRefused) {
    LogCapture log;
    node->SetActive(false);
    RoutineHandle handle = runner->StartRoutine(Forever(steps));
    EXPECT_FALSE(handle.IsRunning());
    // Not even the part before the first wait has run.
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(log.Contains("is inactive"));
}

// The smallest thing WaitFor is given here: an object whose IsDone() is asked until it is true.
struct Pending {
    bool done = false;
    bool IsDone() const { return done; }
};

// The pending object comes by reference, so that the routine sees the test set its flag later.
Routine WaitsForPending(const Pending& pending, RoutineHandle other, std::vector<std::string>& steps) {
    co_await WaitFor(pending);
    steps.push_back("request done");
    co_await WaitFor(other);
    steps.push_back("other routine ended");
}

TEST_F(RoutineTest, WaitsForPendingWorkAndOtherRoutines) {
    Pending pending;
    // Started before the waiting routine: it still ticks in the frame where the request completes,
    // and the last text is "request done" only if that tick was pushed first.
    RoutineHandle forever = runner->StartRoutine(Forever(steps));
    runner->StartRoutine(WaitsForPending(pending, forever, steps));
    host.Frame();
    pending.done = true;
    host.Frame();
    EXPECT_EQ(steps.back(), "request done");
    // Being stopped from outside ends the wait just as reaching the end would.
    runner->StopRoutine(forever);
    host.Frame();
    EXPECT_EQ(steps.back(), "other routine ended");
}

}  // namespace
