#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"

#include <string>

class Camera;
class Node;

namespace Plinthar {
class QRCodeTracker;
}

/// The one place through which screens reach the AR view and the QR tracker: switches between
/// the plain 3D view and the AR view, listens to the tracker while QR detection is on, and
/// relays each newly registered code's text through `QRCodeRead`.
class AREventsHandler : public Component {
public:
    /// The first hub created; later ones work through their own references but are not
    /// reachable here. Null when none exists.
    static AREventsHandler* Inst();

    /// true: shows the AR container, hides the main camera's node and starts QR detection;
    /// false: the reverse, and stops QR detection.
    void SwitchToAR(bool arState);
    /// Listens to the tracker's onCodeDetected, onCodeRegistered and onCodeLost. Calling it
    /// twice listens twice.
    void StartQRDetection();
    void StopQRDetection();

    void OnCodeDetected(std::string content);
    /// Raises QRCodeRead(content) unless `content` equals LastContent, then remembers it.
    void OnCodeRegistered(std::string content, Node* node);
    void OnCodeLost();

    Ref<Plinthar::QRCodeTracker> qRCodeTracker;
    Ref<Node> m_ARContainer;
    /// The plain view's camera, taken from the scene's main camera on the first frame.
    Ref<Camera> m_mainCam;
    Event<std::string> QRCodeRead;
    /// The text last relayed; "" at first, never cleared.
    std::string LastContent;

protected:
    void Awake() override;
    void Start() override;

private:
    static inline Ref<AREventsHandler> inst;
};
