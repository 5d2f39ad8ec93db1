/*
 * Checks a task that waits for one given label in a socket: another object there must not complete
 * it, and a skip has to wait until the label can be placed.
 */
#include "Vontra/SocketTagTask.h"

#include "XRTaskScene.h"

namespace {

using namespace VontraTesting;

TEST_F(XRTaskFixture, SocketTagTaskIgnoresOtherObjectsAndSkipsOnceTheLabelIsThere) {
    Load(Workbench(R"({"name": "Tag", "components": [{"type": "SocketTagTask", "label": "/Label#XRGrabInteractable",
                          "snapzone": "/PumpSocket#XRSocketInteractor"}]})"));
    host.Frame();
    auto& task = Task<SocketTagTask>("Tag");
    auto* socket = At<XRSocketInteractor>("PumpSocket");
    auto* label = At<XRGrabInteractable>("Label");
    task.OnInit();
    ASSERT_TRUE(Manager().SelectEnter(*socket, *At<XRGrabInteractable>("Pump")));
    EXPECT_FALSE(task.IsComplete()) << "another object in the socket";
    // Empties the socket again, so that the skip below finds it free for the label.
    ASSERT_TRUE(Manager().SelectExit(*socket, *socket->firstInteractableSelected()));

    label->GetNode().SetActive(false);
    task.OnSkip();
    host.RunFrames(10);
    EXPECT_FALSE(task.IsComplete()) << "waits for the label to be active and registered";
    label->GetNode().SetActive(true);
    host.RunFrames(2);
    EXPECT_TRUE(task.IsComplete());
    EXPECT_EQ(socket->firstInteractableSelected(), label);
}

}  // namespace
