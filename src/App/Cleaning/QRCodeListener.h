#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <string>

class Node;

namespace Plinthar {
class QRCodeTracker;
}

/// A component that hears the QR tracker of the AR event hub while it is enabled: its three
/// handlers listen to the tracker's onCodeDetected, onCodeRegistered and onCodeLost from each
/// enabling to the next disabling. A component enabled before the hub exists (placed before it
/// in the scene) starts listening on its first frame; without a hub and its tracker by then it
/// warns once and hears nothing until it is enabled again.
class AQRCodeListener : public Component {
public:
    virtual void OnCodeDetected(std::string content);
    virtual void OnCodeRegistered(std::string content, Node* node) = 0;
    virtual void OnCodeLost();

    /// The tracker listened to, or null while not listening.
    Plinthar::QRCodeTracker* ListenedTracker() const;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    /// Listens to the hub's tracker unless already listening; `warn` tells whether a missing
    /// hub or tracker is reported now.
    void Listen(bool warn);

    Ref<Plinthar::QRCodeTracker> _tracker;
    bool _started = false;
};
