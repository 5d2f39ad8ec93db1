/*
 * Builds one scene for tests of QR scanning: the constructor loads it, finds the tracker on the
 * camera and counts the registrations it reports. The code's plane starts inactive, so a test can
 * check the state before it is shown; ShowCodeUntilRegistered then activates it and runs the host
 * until the count rises. The two scan tasks differ only in the case of their code, and of the two
 * positioned nodes one waits for Valve-2, which no plane in the scene carries.
 */
#pragma once

#include "App/TouchScene.h"
#include "Plinthar/QRCodeTracker.h"

namespace AppTesting {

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
                    "p_codeTracker": "/ARCamera#QRCodeTracker"}]},
                {"name": "State", "components": [{"type": "Text"}, {"type": "DebugInfo", "p_codeTracker": "/ARCamera#QRCodeTracker",
                    "text": "/State#Text"}]})");
        tracker = At<QRCodeTracker>("ARCamera");
        // Attached while Code is still inactive, so its first registration is counted too.
        tracker->onCodeRegistered.AddListener(this, "count", [this](std::string, Node*) { ++registrations; });
    }

    // Returns false if no registration comes within the limit of 400. The count is not reset here,
    // so a second call is satisfied by the registration of the first.
    bool ShowCodeUntilRegistered() {
        Find("Code")->SetActive(true);
        return host.RunUntil([&] { return registrations > 0; }, 400);
    }

    QRCodeTracker* tracker = nullptr;
    int registrations = 0;
};

}  // namespace AppTesting
