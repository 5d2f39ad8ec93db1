#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Qr/QrEncoder.h"

#include <string>

struct SyntheticQrCode;

/// A QR code printed on a white sheet at its node's world pose, part of the synthetic world
/// that `CameraFeed` shows. The printed face lies in the node's x–y plane and faces the node's
/// −z; x runs along the code's top edge and y up its left edge.
class SyntheticQrPlane : public Component {
public:
    /// The code as the synthetic renderer draws it, at the node's current world pose.
    SyntheticQrCode ToCode() const;

    std::string text = "Vontra";
    /// 1–40 pads the text up to that version; 0 keeps the version the text needs.
    int version = 0;
    QrErrorCorrection errorCorrection = QrErrorCorrection::M;
    /// Printed width of the symbol without its quiet zone, in metres.
    float width = 0.1f;
    /// White sheet around the symbol, in modules.
    float margin = 6.0f;
    bool inverted = false;
    bool mirrored = false;
};
