#include "Platform/Rendering/SyntheticQrPlane.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/SyntheticQrPicture.h"

SyntheticQrCode SyntheticQrPlane::ToCode() const {
    SyntheticQrCode code;
    code.text = text;
    code.version = version;
    code.errorCorrection = errorCorrection;
    code.width = width;
    code.pose = Pose(GetNode().GetPosition(), GetNode().GetRotation());
    code.margin = margin;
    code.inverted = inverted;
    code.mirrored = mirrored;
    return code;
}
