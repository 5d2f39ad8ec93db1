/*
 * Connects a component's three handlers to the hub's tracker and disconnects them again.
 * `OnEnable` and `Start` both go through `Listen`, and whichever finds the tracker first
 * subscribes. `_tracker` is at once the tracker to unsubscribe from and the sign that listening
 * has begun.
 */
#include "App/Cleaning/QRCodeListener.h"

#include "App/AREventsHandler.h"
#include "Plinthar/QRCodeTracker.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

void AQRCodeListener::OnCodeDetected(std::string /*content*/) {}

void AQRCodeListener::OnCodeLost() {}

Plinthar::QRCodeTracker* AQRCodeListener::ListenedTracker() const { return _tracker.get(); }

// Before `Start` has run, a missing hub passes silently because `Start` tries again; on later
// enablings this is the one attempt, so it warns.
void AQRCodeListener::OnEnable() { Listen(_started); }

void AQRCodeListener::Start() {
    _started = true;
    Listen(true);
}

void AQRCodeListener::OnDisable() {
    if (!_tracker)
        return;
    _tracker->onCodeDetected.RemoveListener<AQRCodeListener>(this, &AQRCodeListener::OnCodeDetected);
    _tracker->onCodeRegistered.RemoveListener<AQRCodeListener>(this, &AQRCodeListener::OnCodeRegistered);
    _tracker->onCodeLost.RemoveListener<AQRCodeListener>(this, &AQRCodeListener::OnCodeLost);
    // Left set, this would make `Listen` return early at the next enabling and nothing would be
    // heard.
    _tracker = {};
}

void AQRCodeListener::Listen(bool warn) {
    // When `OnEnable` has already subscribed, the call from `Start` ends here, which keeps each
    // handler from being added twice.
    if (_tracker)
        return;
    AREventsHandler* hub = AREventsHandler::Inst();
    if (!hub || !hub->qRCodeTracker) {
        if (warn)
            Debug::LogWarning(GetNode().GetName() + ": " +
                                  (hub ? "the AR event hub has no QR tracker" : "no AR event hub in the scene") +
                                  ", so no QR code is heard",
                              this);
        return;
    }
    _tracker = hub->qRCodeTracker;
    // The pointers name the base's virtual methods, so the call still reaches a derived class's
    // override. `OnDisable` must remove these same pairs.
    _tracker->onCodeDetected.AddListener<AQRCodeListener>(this, &AQRCodeListener::OnCodeDetected);
    _tracker->onCodeRegistered.AddListener<AQRCodeListener>(this, &AQRCodeListener::OnCodeRegistered);
    _tracker->onCodeLost.AddListener<AQRCodeListener>(this, &AQRCodeListener::OnCodeLost);
}

void RegisterAQRCodeListener(TypeRegistry& registry) {
    registry.Register<AQRCodeListener>("AQRCodeListener")
        .Describe("A component that hears the QR tracker of the AR event hub while it is enabled: its three handlers listen to the tracker's onCodeDetected, onCodeRegistered and onCodeLost from each enabling to the next disabling.")
        .Method("OnCodeDetected", &AQRCodeListener::OnCodeDetected)
        .Method("OnCodeRegistered", &AQRCodeListener::OnCodeRegistered)
        .Method("OnCodeLost", &AQRCodeListener::OnCodeLost);
}
