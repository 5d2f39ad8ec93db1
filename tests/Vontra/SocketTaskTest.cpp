/*
 * Checks a task that waits for a socket to hold an object. Each test loads a workbench with its
 * own tasks and runs one frame before it starts them; objects then move through the interaction
 * manager or by a skip. Tasks that name the same socket react to the same events, so one placement
 * can complete several of them.
 */
#include "Vontra/SocketTask.h"

#include "XRTaskScene.h"

namespace {

using namespace VontraTesting;

class SocketTaskTest : public XRTaskFixture {};

TEST_F(SocketTaskTest, CompletesWhenTheSocketTakesAnObjectAndThenLocksItUnlessItCanBeGrabbedAgain) {
    Load(Workbench(R"({"name": "Fit", "components": [{"type": "SocketTask", "socket": "/PumpSocket#XRSocketInteractor"}]},
                      {"name": "Refit", "components": [{"type": "SocketTask", "socket": "/PumpSocket#XRSocketInteractor",
                          "canGrabAgain": true}]})"));
    host.Frame();
    auto& fit = Task<SocketTask>("Fit");
    auto* socket = At<XRSocketInteractor>("PumpSocket");
    auto* pump = At<XRGrabInteractable>("Pump");
    fit.OnInit();
    EXPECT_FALSE(fit.IsComplete());
    ASSERT_TRUE(Grab(*pump));
    ASSERT_TRUE(Manager().SelectExit(Hand(), *pump));
    ASSERT_TRUE(Manager().SelectEnter(*socket, *pump));
    EXPECT_TRUE(fit.IsComplete());
    EXPECT_FALSE(Grab(*pump)) << "canGrabAgain is clear: the pump's colliders are off";
    EXPECT_EQ(socket->firstInteractableSelected(), pump);

    // A task that allows grabbing again turns them back on at its completion (the socket is full).
    auto& refit = Task<SocketTask>("Refit");
    refit.OnInit();
    EXPECT_TRUE(refit.IsComplete()) << "the socket already holds an object";
    EXPECT_TRUE(Grab(*pump));
}

TEST_F(SocketTaskTest, ASocketThatAlreadyHoldsAnObjectCompletesAtStart) {
    Load(Workbench(R"({"name": "Fit", "components": [{"type": "SocketTask", "socket": "/FilterSocket#XRSocketInteractor"}]})"));
    host.Frame();
    auto& fit = Task<SocketTask>("Fit");
    // The socket was filled before the start, so no new event will announce the object and the
    // task has to look at the socket as it starts.
    fit.OnInit();
    EXPECT_TRUE(fit.IsComplete());
}

TEST_F(SocketTaskTest, SkippingPutsTheDefaultObjectInAfterATenthOfASecondOrIsNotSupported) {
    Load(Workbench(R"({"name": "Fit", "components": [{"type": "SocketTask", "socket": "/PumpSocket#XRSocketInteractor",
                          "defaultGrabableToSkip": "/Pump#XRGrabInteractable"}]},
                      {"name": "Bare", "components": [{"type": "SocketTask", "socket": "/PumpSocket#XRSocketInteractor"}]})"));
    host.Frame();
    auto& bare = Task<SocketTask>("Bare");
    bare.OnInit();
    // Without a default object the skip has nothing to put in the socket. The task logs that and
    // goes on listening, which is why the placement made for Fit completes it at the end.
    bare.OnSkip();
    EXPECT_TRUE(bare.Playing()) << "skipping without a default object leaves the task running";
    EXPECT_TRUE(log.Contains("not supported"));

    auto& fit = Task<SocketTask>("Fit");
    fit.OnInit();
    fit.OnSkip();
    // Three frames have to stay below the delay of 0.1 s and eight in all have to pass it, so both
    // counts depend on the length of the host's frames.
    host.RunFrames(3);
    EXPECT_FALSE(fit.IsComplete()) << "not before 0.1 s";
    host.RunFrames(5);
    EXPECT_TRUE(fit.IsComplete());
    EXPECT_EQ(At<XRGrabInteractable>("Pump")->GetNode().GetPosition(), Vector3(1, 1, 0));
    EXPECT_TRUE(bare.IsComplete()) << "the same socketing completes the other task listening on it";
}

}  // namespace
