/*
 * Copies the component's settings and its node's pose at the time of the call into the plain
 * description that the synthetic renderer draws, and registers the settings by name with the type
 * registry.
 */
#include "Platform/Rendering/SyntheticQrPlane.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Serialization/TypeRegistry.h"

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

void RegisterSyntheticQrPlane(TypeRegistry& registry) {
    registry.Register<SyntheticQrPlane>("SyntheticQrPlane")
        .Fields(VONTRA_FIELDS(text, version, errorCorrection, width, margin, inverted, mirrored));
}
