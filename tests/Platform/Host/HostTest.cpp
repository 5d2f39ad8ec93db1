/*
 * Checks which Host is current, which one runs a node's routines and when a destroyed node is
 * gone. Hosts nest like a stack: the newest is current until its scope ends, then the one before
 * it is again. A node belongs to the host of its scene, whichever host is current.
 */
#include "Platform/Host/Host.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Routines/Awaitables.h"

#include <gtest/gtest.h>

namespace {

// The flag turns true only once a later frame has resumed the routine, which shows which host ran
// it.
class Waiter : public Component {
public:
    bool finished = false;
    Routine WaitAFrame() {
        co_await NextFrame();
        finished = true;
    }
};

TEST(HostTest, IsTheCurrentRunnerWhileItLivesAndGivesThePreviousBack) {
    EXPECT_EQ(SceneRunner::Current(), nullptr);
    {
        Host outer;
        EXPECT_EQ(SceneRunner::Current(), &outer);
        EXPECT_EQ(&Host::Current(), &outer);
        {
            Host inner;
            EXPECT_EQ(SceneRunner::Current(), &inner);
        }
        EXPECT_EQ(SceneRunner::Current(), &outer);
    }
    EXPECT_EQ(SceneRunner::Current(), nullptr);
}

TEST(HostTest, NodesAreRunByTheHostOfTheirSceneNotByTheLatestHost) {
    Host first;
    Node* node = Node::Create("Worker");
    Waiter* waiter = node->AddComponent<Waiter>();
    ASSERT_EQ(node->GetScene()->Runner(), &first);
    {
        Host second;  // current from now on, and runs nothing of the first's
        (void)waiter->StartRoutine(waiter->WaitAFrame());
        EXPECT_EQ(first.Routines().RunningCount(), 1);
        EXPECT_EQ(second.Routines().RunningCount(), 0);
        second.Frame();
        EXPECT_FALSE(waiter->finished);

        // The parent places the child in the first host's scene although the second host is
        // current.
        Ref<Node> child(Node::Create("Child", node));
        Object::Destroy(child.get());  // outside the first host's frame: at once
        EXPECT_FALSE(child);
    }
    first.Frame();
    EXPECT_TRUE(waiter->finished);
}

TEST(HostTest, ADestructionAskedForDuringAFrameWaitsForTheFrameToEnd) {
    Host host;
    Ref<Node> node(Node::Create("Doomed"));
    bool seenDuringTheFrame = false;
    host.AddFrameHook(FramePhase::Input, [&] {
        // Until the frame ends the Ref stays valid and the node only reports that its destruction
        // is pending. The guard covers later frames, where the Ref is empty.
        if (!node)
            return;
        Object::Destroy(node.get());
        seenDuringTheFrame = static_cast<bool>(node);
        EXPECT_TRUE(node->IsDestroyPending());
    });
    host.Frame();
    EXPECT_TRUE(seenDuringTheFrame);
    EXPECT_FALSE(node);
}

}  // namespace
