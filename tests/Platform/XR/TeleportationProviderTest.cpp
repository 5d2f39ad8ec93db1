/*
 * Queues one teleport and checks that the rig moves a frame later, placed and turned so that the
 * camera, not the rig's origin, reaches the destination.
 */
#include "Platform/XR/TeleportationProvider.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"

#include <gtest/gtest.h>

namespace {

TEST(TeleportationProviderTest, TheRigMovesInTheNextFrameSoThatItsCameraStandsAtTheDestination) {
    Host host;
    Node* rig = Node::Create("Rig");
    Node* eye = Node::Create("Camera", rig);
    // The sideways offset makes the difference visible: after the quarter turn it points along
    // (0.2, -0.3) in x and z, so the rig must stop at x = 3.8, z = -1.7 to put the camera at (4,
    // -2).
    eye->localPosition = {0.3f, 1.6f, 0.2f};
    eye->AddComponent<Camera>();
    auto* provider = Node::Create("Locomotion", rig)->AddComponent<TeleportationProvider>();
    host.Frame();

    TeleportRequest request;
    request.destinationPosition = {4, 0.5f, -2};
    request.destinationRotation = Quaternion::Euler(0, 90, 0);
    ASSERT_TRUE(provider->QueueTeleportRequest(request));
    EXPECT_EQ(rig->GetPosition(), Vector3(0, 0, 0)) << "not at once";
    host.Frame();
    EXPECT_EQ(provider->TeleportCount(), 1);
    const Vector3 camera = eye->GetPosition();
    EXPECT_NEAR(camera.x, 4.0f, 1e-4f);
    EXPECT_NEAR(camera.z, -2.0f, 1e-4f);
    // The destination's height is for the rig: 0.5 plus the camera's 1.6 gives 2.1.
    EXPECT_NEAR(camera.y, 2.1f, 1e-4f) << "the camera keeps its height above the rig";
    EXPECT_NEAR(eye->Forward().x, 1.0f, 1e-4f) << "turned about world up to look along the destination";
    EXPECT_NEAR(rig->Up().y, 1.0f, 1e-5f);

    provider->SetEnabled(false);
    EXPECT_FALSE(provider->QueueTeleportRequest(request));
}

}  // namespace
