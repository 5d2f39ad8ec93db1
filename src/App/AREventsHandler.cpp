/*
 * Switches the scene between two views and, along with the view, adds or removes this component's
 * listeners on the tracker. Codes registered while listening pass through a filter for repeats
 * before they reach the subscribers of `QRCodeRead`.
 */
#include "App/AREventsHandler.h"

#include "Plinthar/QRCodeTracker.h"
#include "Platform/Core/Node.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Serialization/TypeRegistry.h"

AREventsHandler* AREventsHandler::Inst() { return inst.get(); }

void AREventsHandler::Awake() {
    if (!inst)
        inst = this;
}

// Keeping the reference lets SwitchToAR(false) show the camera's node again after SwitchToAR(true)
// has hidden it.
void AREventsHandler::Start() { m_mainCam = Camera::main(); }

void AREventsHandler::SwitchToAR(bool arState) {
    if (m_ARContainer)
        m_ARContainer->SetActive(arState);
    if (m_mainCam)
        m_mainCam->GetNode().SetActive(!arState);
    if (arState)
        StartQRDetection();
    else
        StopQRDetection();
}

void AREventsHandler::StartQRDetection() {
    if (!qRCodeTracker)
        return;
    qRCodeTracker->onCodeDetected.AddListener(this, &AREventsHandler::OnCodeDetected);
    qRCodeTracker->onCodeRegistered.AddListener(this, &AREventsHandler::OnCodeRegistered);
    qRCodeTracker->onCodeLost.AddListener(this, &AREventsHandler::OnCodeLost);
}

void AREventsHandler::StopQRDetection() {
    if (!qRCodeTracker)
        return;
    // Each removal names the same object and method as its counterpart in StartQRDetection; an
    // event added there needs its line here too.
    qRCodeTracker->onCodeDetected.RemoveListener(this, &AREventsHandler::OnCodeDetected);
    qRCodeTracker->onCodeRegistered.RemoveListener(this, &AREventsHandler::OnCodeRegistered);
    qRCodeTracker->onCodeLost.RemoveListener(this, &AREventsHandler::OnCodeLost);
}

void AREventsHandler::OnCodeDetected(std::string /*content*/) {}

void AREventsHandler::OnCodeLost() {}

void AREventsHandler::OnCodeRegistered(std::string content, Node* /*node*/) {
    // Compares with the last text alone: the sequence A, A, B, A is relayed as A, B, A.
    if (content == LastContent)
        return;
    QRCodeRead.Invoke(content);
    // Set after the event, so subscribers that read LastContent during the call still see the
    // previous text.
    LastContent = content;
}

void RegisterAREventsHandler(TypeRegistry& registry) {
    registry.Register<AREventsHandler>("AREventsHandler")
        .Describe("The one place through which screens reach the AR view and the QR tracker: switches between the plain 3D view and the AR view, listens to the tracker while QR detection is on, and relays each newly registered code's text through `QRCodeRead`.")
        .Fields(VONTRA_FIELDS(qRCodeTracker, m_ARContainer, m_mainCam, QRCodeRead))
        .Method("SwitchToAR", &AREventsHandler::SwitchToAR)
        .Method("StartQRDetection", &AREventsHandler::StartQRDetection)
        .Method("StopQRDetection", &AREventsHandler::StopQRDetection);
}
