/*
 * Checks what follows when the fixture's tracker registers a QR code: TaskScanQR completes if the
 * text matches exactly and the task is already running, and PositionByQR moves its node to the
 * registered pose.
 */
#include "App/Tasks/TaskScanQR.h"

#include "App/AR/PositionByQR.h"
#include "App/ScanScene.h"

namespace {

using namespace AppTesting;

TEST_F(ScanFixture, TaskScanQRCompletesOnTheExactTextRegisteredWhileItListens) {
    auto* scan = At<TaskScanQR>("Scan");
    auto* lower = At<TaskScanQR>("ScanLower");
    scan->OnInit();
    lower->OnInit();
    ASSERT_TRUE(ShowCodeUntilRegistered());
    EXPECT_TRUE(scan->IsComplete());
    EXPECT_FALSE(lower->IsComplete()) << "letter case counts";
}

TEST_F(ScanFixture, ARegistrationBeforeTheStartDoesNotCount) {
    ASSERT_TRUE(ShowCodeUntilRegistered());
    auto* scan = At<TaskScanQR>("Scan");
    scan->OnInit();
    // These frames give the task time to react wrongly to the registration it missed.
    host.RunFrames(30);
    EXPECT_FALSE(scan->IsComplete());
}

TEST_F(ScanFixture, PositionByQRFollowsAPreciseRegistrationOfItsCodeOnly) {
    ASSERT_TRUE(ShowCodeUntilRegistered());
    Node* pump = Find("Pump");
    Node* other = Find("Other");
    // Freeze the tracker's reading, then try the precision bound.
    tracker->SetEnabled(false);
    // Parked away from the code, so staying put and following give different positions.
    pump->SetPosition({9, 9, 9});
    tracker->lastPrecision = 0.25f;
    host.Frame();
    EXPECT_EQ(pump->GetPosition(), Vector3(9, 9, 9)) << "0.25 is not precise enough";
    tracker->lastPrecision = 0.2f;
    host.Frame();
    const Pose& pose = tracker->registeredPose();
    // The 0.5 offset is added along the world's y axis and is not turned by the pose's rotation.
    EXPECT_EQ(pump->GetPosition(), pose.position + Vector3(0, 0.5f, 0));
    EXPECT_NEAR(pump->GetEulerAngles().x, 0.0f, 1e-3f) << "pitch and roll dropped";
    EXPECT_NEAR(pump->GetEulerAngles().y, pose.rotation.eulerAngles().y, 1e-3f);
    EXPECT_EQ(other->GetPosition(), Vector3(9, 9, 9)) << "another code's follower stays";
}

}  // namespace
