#include "App/Tasks/TaskScanQR.h"

#include "App/AR/PositionByQR.h"
#include "App/TouchScene.h"
#include "Plinthar/QRCodeTracker.h"
#include "Platform/Rendering/SyntheticQrPlane.h"

namespace {

using namespace AppTesting;
using Plinthar::QRCodeTracker;

/// An AR camera whose feed shows the synthetic world, a tracker on it, a code in front of it
/// (hidden until shown), the tasks and a node following the code.
class ScanFixture : public TouchFixture {
protected:
    ScanFixture() {
        Screen::SetResolution(640, 360);
        Load(R"({"name": "ARCamera", "components": [{"type": "Camera", "nearClipPlane": 0.05}, {"type": "CameraFeed"},
                    {"type": "QRCodeTracker", "codeWidth": 0.1}]},
                {"name": "Code", "active": false, "position": [0, 0, 0.4], "euler": [20, 10, 0],
                    "components": [{"type": "SyntheticQrPlane", "text": "Pump-7", "width": 0.1}]},
                {"name": "Scan", "components": [{"type": "TaskScanQR", "QRCodeTracker": "/ARCamera#QRCodeTracker", "code": "Pump-7"}]},
                {"name": "ScanLower", "components": [{"type": "TaskScanQR", "QRCodeTracker": "/ARCamera#QRCodeTracker", "code": "pump-7"}]},
                {"name": "Pump", "position": [9, 9, 9], "components": [{"type": "PositionByQR", "p_code": "Pump-7",
                    "p_codeTracker": "/ARCamera#QRCodeTracker", "p_poseOffset": {"position": [0, 0.5, 0]}}]},
                {"name": "Other", "position": [9, 9, 9], "components": [{"type": "PositionByQR", "p_code": "Valve-2",
                    "p_codeTracker": "/ARCamera#QRCodeTracker"}]})");
        tracker = At<QRCodeTracker>("ARCamera");
        tracker->onCodeRegistered.AddListener(this, "count", [this](std::string, Node*) { ++registrations; });
    }

    bool ShowCodeUntilRegistered() {
        Find("Code")->SetActive(true);
        return host.RunUntil([&] { return registrations > 0; }, 400);
    }

    QRCodeTracker* tracker = nullptr;
    int registrations = 0;
};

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
    host.RunFrames(30);
    EXPECT_FALSE(scan->IsComplete());
}

TEST_F(ScanFixture, PositionByQRFollowsAPreciseRegistrationOfItsCodeOnly) {
    ASSERT_TRUE(ShowCodeUntilRegistered());
    Node* pump = Find("Pump");
    Node* other = Find("Other");
    // Freeze the tracker's reading, then try the precision bound.
    tracker->SetEnabled(false);
    pump->SetPosition({9, 9, 9});
    tracker->lastPrecision = 0.25f;
    host.Frame();
    EXPECT_EQ(pump->GetPosition(), Vector3(9, 9, 9)) << "0.25 is not precise enough";
    tracker->lastPrecision = 0.2f;
    host.Frame();
    const Pose& pose = tracker->registeredPose();
    EXPECT_EQ(pump->GetPosition(), pose.position + Vector3(0, 0.5f, 0));
    EXPECT_NEAR(pump->GetEulerAngles().x, 0.0f, 1e-3f) << "pitch and roll dropped";
    EXPECT_NEAR(pump->GetEulerAngles().y, pose.rotation.eulerAngles().y, 1e-3f);
    EXPECT_EQ(other->GetPosition(), Vector3(9, 9, 9)) << "another code's follower stays";
}

}  // namespace
