/*
 * Bridges a scene component and the synthetic picture renderer: it snapshots the component's
 * settings into a plain description and registers its fields for the type registry.
 */
#include "Platform/Rendering/SyntheticQrPlane.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Serialization/TypeRegistry.h"

SyntheticQrCode SyntheticQrPlane::ToCode() const {
    // The `modules` field stays unset, so a plane describes a QR code and not another marker.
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
        .Describe("A QR code printed on a white sheet at its node's world pose, part of the synthetic world that `CameraFeed` shows.")
        .Fields(VONTRA_FIELDS(text, version, errorCorrection, width, margin, inverted, mirrored));
}
