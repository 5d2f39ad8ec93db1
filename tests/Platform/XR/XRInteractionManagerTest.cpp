/*
 * Checks how the interaction manager lets a hand and a socket select, pass on and release a
 * grabbable object. The fixture builds one of each, and tests either ask the manager for a
 * selection directly or run host frames so that sockets act by themselves. The results are read
 * from both sides, the interactor and the interactable, and from the order in which their events
 * arrive. Selection rests on registration, which follows whether a component is enabled and its
 * node active.
 */
#include "Platform/XR/XRInteractionManager.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/XR/XRDirectInteractor.h"
#include "Platform/XR/XRGrabInteractable.h"
#include "Platform/XR/XRSimpleInteractable.h"
#include "Platform/XR/XRSocketInteractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class XRInteractionManagerTest : public testing::Test {
protected:
    XRInteractionManagerTest() {
        manager = Node::Create("Manager")->AddComponent<XRInteractionManager>();
        hand = Node::Create("Hand")->AddComponent<XRDirectInteractor>();
        socket = Node::Create("Socket")->AddComponent<XRSocketInteractor>();
        // The socket stands away from the pump, which starts at the origin, so a snap shows as a
        // change of position.
        socket->GetNode().SetPosition({1, 1, 0});
        Node* pumpNode = Node::Create("Pump");
        collider = pumpNode->AddComponent<BoxCollider>();
        body = pumpNode->AddComponent<Rigidbody>();
        // The node already has its collider and body when the interactable is added; the
        // registration test expects that collider in its list.
        pump = pumpNode->AddComponent<XRGrabInteractable>();
    }

    /// Records every select Event in order.
    void Watch() {
        // The returned lambda takes its argument as `auto`, so one recorder fits both enter and
        // exit events, whose argument types differ. It copies `what`, because it is called long
        // after this function has returned.
        auto record = [this](std::string what) { return [this, what](auto) { events.push_back(what); }; };
        hand->selectEntered.AddListener(this, "h+", record("hand entered"));
        hand->selectExited.AddListener(this, "h-", record("hand exited"));
        socket->selectEntered.AddListener(this, "s+", record("socket entered"));
        socket->selectExited.AddListener(this, "s-", record("socket exited"));
        pump->firstSelectEntered.AddListener(this, "p1", record("pump first entered"));
        pump->selectEntered.AddListener(this, "p+", record("pump entered"));
        pump->selectExited.AddListener(this, "p-", record("pump exited"));
    }

    Host host;
    // These point to components that belong to their nodes; the fixture does not delete them.
    XRInteractionManager* manager = nullptr;
    XRDirectInteractor* hand = nullptr;
    XRSocketInteractor* socket = nullptr;
    BoxCollider* collider = nullptr;
    Rigidbody* body = nullptr;
    XRGrabInteractable* pump = nullptr;
    std::vector<std::string> events;
};

TEST_F(XRInteractionManagerTest, EnabledPartsRegisterWithTheScenesManager) {
    EXPECT_TRUE(manager->IsRegistered(*hand));
    EXPECT_TRUE(manager->IsRegistered(*socket));
    EXPECT_TRUE(manager->IsRegistered(*pump));
    EXPECT_EQ(pump->colliders.size(), 1u) << "a grab interactable knows its colliders";
    // Two ways to leave the manager: disabling the component itself, or deactivating the node it
    // sits on.
    pump->SetEnabled(false);
    socket->GetNode().SetActive(false);
    EXPECT_FALSE(manager->IsRegistered(*pump));
    EXPECT_FALSE(manager->IsRegistered(*socket));
    EXPECT_FALSE(manager->SelectEnter(*hand, *pump)) << "an unregistered interactable can't be selected";
}

TEST_F(XRInteractionManagerTest, ASocketTakesOneObjectSnapsItAndAHandTakesItOut) {
    Watch();
    ASSERT_TRUE(manager->SelectEnter(*socket, *pump));
    EXPECT_EQ(pump->GetNode().GetPosition(), Vector3(1, 1, 0)) << "snapped to the attach point";
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(socket->firstInteractableSelected(), pump);

    auto* other = Node::Create("Other")->AddComponent<XRGrabInteractable>();
    EXPECT_FALSE(manager->SelectEnter(*socket, *other)) << "holds at most one";

    // The hand may select an object that a socket holds, and no exit has to be asked for first:
    // the manager ends the socket's selection itself.
    ASSERT_TRUE(manager->SelectEnter(*hand, *pump));
    EXPECT_FALSE(socket->hasSelection());
    EXPECT_EQ(pump->firstInteractorSelecting(), hand);
    // Within each change the interactor's event comes before the interactable's, and the exit is
    // complete before the new enter begins. The pump is therefore free for a moment, which is why
    // its first-entered event is raised a second time.
    const std::vector<std::string> expected{"socket entered", "pump first entered", "pump entered", "socket exited",
                                            "pump exited",    "hand entered",       "pump first entered", "pump entered"};
    EXPECT_EQ(events, expected);

    ASSERT_TRUE(manager->SelectExit(*hand, *pump));
    // The body was not kinematic before the socket took it; that state returns only now, after it
    // passed through two holders.
    EXPECT_FALSE(body->isKinematic) << "given back to physics";
    EXPECT_FALSE(manager->SelectExit(*hand, *pump)) << "nothing to release";
}

TEST_F(XRInteractionManagerTest, AHandNeedsAnEnabledColliderASocketDoesNot) {
    // The same disabled collider stops the hand but not the socket, and the hand's refused attempt
    // leaves the pump free for the socket.
    collider->SetEnabled(false);
    EXPECT_FALSE(manager->SelectEnter(*hand, *pump));
    EXPECT_TRUE(manager->SelectEnter(*socket, *pump));
}

TEST_F(XRInteractionManagerTest, DisablingAHeldObjectCancelsItsSelection) {
    bool canceled = false;
    socket->selectExited.AddListener(this, "s-", [&](SelectExitEventArgs args) { canceled = args.isCanceled; });
    ASSERT_TRUE(manager->SelectEnter(*socket, *pump));
    // Nobody asks for an exit here: disabling the object ends the selection, and the flag in the
    // event tells this apart from an ordinary release.
    pump->SetEnabled(false);
    EXPECT_FALSE(socket->hasSelection());
    EXPECT_TRUE(canceled);
}

TEST_F(XRInteractionManagerTest, ASocketTakesItsStartingObjectAndReleasedObjectsNearby) {
    auto* starting = Node::Create("Filter")->AddComponent<XRGrabInteractable>();
    auto* holder = Node::Create("Holder");
    holder->SetPosition({5, 0, 0});
    // The holder stays inactive while it is set up, so the socket first becomes enabled with its
    // starting object already assigned.
    holder->SetActive(false);
    auto* filterSocket = holder->AddComponent<XRSocketInteractor>();
    filterSocket->startingSelectedInteractable = Ref<XRBaseInteractable>(starting);
    holder->SetActive(true);
    host.Frame();
    EXPECT_EQ(filterSocket->firstInteractableSelected(), starting);
    EXPECT_EQ(starting->GetNode().GetPosition(), Vector3(5, 0, 0));

    // The pump is dropped near the empty socket: taken at once.
    pump->GetNode().SetPosition({1.05f, 1, 0});
    // The pump is 0.05 from the socket and nobody holds it, so the socket selects it during this
    // frame without a call to the manager.
    host.Frame();
    EXPECT_EQ(socket->firstInteractableSelected(), pump);

    // Taken out and put back down at once (without gravity it stays where it is let go): the socket
    // waits its recycle delay.
    body->useGravity = false;
    // With the hand at the pump's own position, grabbing doesn't carry the pump out of the
    // socket's reach.
    hand->GetNode().SetPosition(pump->GetNode().GetPosition());
    ASSERT_TRUE(manager->SelectEnter(*hand, *pump));
    ASSERT_TRUE(manager->SelectExit(*hand, *pump));
    host.Frame();
    EXPECT_FALSE(socket->hasSelection());
    // By now the recycle delay has run out, and the socket takes the pump, which still lies beside
    // it, without any further call.
    host.RunFrames(61);
    EXPECT_EQ(socket->firstInteractableSelected(), pump);
}

TEST_F(XRInteractionManagerTest, ActivationNeedsARegisteredInteractable) {
    auto* valve = Node::Create("Valve")->AddComponent<XRSimpleInteractable>();
    int activations = 0;
    valve->activated.AddListener(this, "a", [&](ActivateEventArgs) { ++activations; });
    // The valve has no collider and the hand hasn't selected it: being registered is enough for
    // activation.
    EXPECT_TRUE(manager->Activate(*hand, *valve));
    valve->SetEnabled(false);
    EXPECT_FALSE(manager->Activate(*hand, *valve));
    // The refused activation raised no event, so the count stays at one.
    EXPECT_EQ(activations, 1);
}

}  // namespace
