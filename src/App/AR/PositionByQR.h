#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Pose.h"

#include <string>

namespace Plinthar {
class QRCodeTracker;
}

/// Places its node at the registered code `p_code` once the tracker's pose of it is precise
/// (`lastPrecision` below 0.25): at the code's position plus the offset's position (world axes),
/// turned about world up by the code's yaw alone.
class PositionByQR : public Component {
public:
    std::string p_code;
    Ref<Plinthar::QRCodeTracker> p_codeTracker;
    Pose p_poseOffset;

protected:
    void Update() override;
};
