#pragma once

#include "App/TouchScene.h"
#include "Plinthar/QRCodeTracker.h"
#include "Platform/Rendering/SyntheticQrPlane.h"

#include <string>

namespace AppTesting {

using Plinthar::QRCodeTracker;

/// A room of the QR-guided cleaning exercise: an AR camera whose feed shows the synthetic world,
/// its tracker (a code counts as lost half a second after it leaves the view), the AR event hub,
/// one printed code in front of the camera (hidden until scanned) and a "Tally" container; the
/// marker templates "Marker" and "Hexagon" (stored inactive, off the origin and scaled).
class QRCleaningFixture : public TouchFixture {
protected:
    QRCleaningFixture() { Screen::SetResolution(640, 360); }

    /// `before` and `after` are root nodes placed before and after the hub (each with a
    /// trailing or leading comma as needed); without `hub` the scene has none.
    void LoadRoom(const std::string& before, const std::string& after = "", bool hub = true) {
        Load(before + R"({"name": "ARCamera", "components": [{"type": "Camera", "nearClipPlane": 0.05}, {"type": "CameraFeed"},
                    {"type": "QRCodeTracker", "codeWidth": 0.1, "codeLossTimeout": 0.5}]},)" +
                 (hub ? R"({"name": "Hub", "components": [{"type": "AREventsHandler", "qRCodeTracker": "/ARCamera"}]},)" : "") +
                 R"({"name": "Code", "active": false, "position": [0, 0, 0.4], "euler": [20, 10, 0],
                    "components": [{"type": "SyntheticQrPlane", "text": "Sink", "width": 0.1}]},
                 {"name": "Tally"})" + after,
             R"("templates": {"Marker": {"name": "Marker", "scale": 0.05},
                              "Hexagon": {"name": "Hexagon", "active": false, "position": [1, 2, 3], "scale": 2}},)");
        tracker = At<QRCodeTracker>("ARCamera");
        tracker->onCodeDetected.AddListener(this, "detected", [this](std::string) { ++detections; });
        tracker->onCodeRegistered.AddListener(this, "registered", [this](std::string, Node*) { ++registrations; });
        tracker->onCodeLost.AddListener(this, "lost", [this] { ++losses; });
    }

    /// Shows the printed code with `text` (replacing the one in view) until the tracker has
    /// registered it.
    bool Scan(const std::string& text) {
        Node* code = Find("Code");
        code->GetComponent<SyntheticQrPlane>()->text = text;
        code->SetActive(true);
        const int before = registrations;
        return host.RunUntil([&] { return registrations > before && tracker->registeredString() == text; }, 600);
    }
    /// Takes the code out of view until the tracker counts it as lost.
    bool TakeAway() {
        Find("Code")->SetActive(false);
        const int before = losses;
        return host.RunUntil([&] { return losses > before; }, 300);
    }

    QRCodeTracker* tracker = nullptr;
    int detections = 0;
    int registrations = 0;
    int losses = 0;
};

}  // namespace AppTesting
