/*
 * Shows that a TeleportationTask completes as soon as it starts, whether or not anything moves.
 * The move itself comes from a scene event calling Teleport, and the camera's pose after a few
 * frames tells the two cases apart.
 */
#include "Vontra/TeleportationTask.h"

#include "XRTaskScene.h"

namespace {

using namespace VontraTesting;

TEST_F(XRTaskFixture, TeleportationTaskCompletesAtStartAndMovesOnlyWhenTeleportIsBound) {
    Load(Workbench(R"({"name": "Still", "components": [{"type": "TeleportationTask", "origin": "/Rig", "target": "/Target"}]},
                      {"name": "Go", "components": [{"type": "TeleportationTask", "origin": "/Rig", "target": "/Target",
                          "onInitEvent": [{"target": "/Go", "call": "Teleport"}]}]})"));
    Node* camera = host.ActiveScene()->Find("Rig/Camera");
    auto& still = Task<TeleportationTask>("Still");
    auto& go = Task<TeleportationTask>("Go");
    still.OnInit();
    EXPECT_TRUE(still.IsComplete());
    // Gives a teleport time to take effect, so an unmoved camera means that none was asked for.
    host.RunFrames(2);
    EXPECT_EQ(camera->GetPosition(), Vector3(0, 1.6f, 0)) << "no teleport";
    go.OnInit();
    EXPECT_TRUE(go.IsComplete());
    host.RunFrames(2);
    EXPECT_NEAR(camera->GetPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(camera->GetPosition().z, 4.0f, 1e-4f);
    // The target is turned 90 degrees about y, which swings the forward direction from +z to +x.
    EXPECT_NEAR(camera->Forward().x, 1.0f, 1e-4f);
}

}  // namespace
