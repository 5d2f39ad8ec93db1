/*
 * Moves its node to the tracked code in each update that passes all the checks; otherwise the node
 * keeps its last pose.
 */
#include "App/AR/PositionByQR.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Plinthar/QRCodeTracker.h"

void PositionByQR::Update() {
    Plinthar::QRCodeTracker* tracker = p_codeTracker.get();
    // The text is tested for presence before it is dereferenced. The negated comparison refuses
    // 0.25 itself and also NaN.
    if (!tracker || !tracker->registeredString() || *tracker->registeredString() != p_code ||
        tracker->trackingState() != Plinthar::TrackingState::Registered || !(tracker->lastPrecision < 0.25f))
        return;
    const Pose& pose = tracker->registeredPose();
    // The offset is added unrotated: a code at (2, 0, 3) with offset (0, 1, 0) gives (2, 1, 3) at
    // any yaw. Dropping pitch and roll keeps the node upright.
    GetNode().SetPositionAndRotation(pose.position + p_poseOffset.position,
                                     Quaternion::Euler(0.0f, pose.rotation.eulerAngles().y, 0.0f));
}

void RegisterPositionByQR(TypeRegistry& registry) {
    registry.Register<PositionByQR>("PositionByQR")
        .Describe("Places its node at the registered code `p_code` once the tracker's pose of it is precise (`lastPrecision` below 0.25): at the code's position plus the offset's position (world axes), turned about world up by the code's yaw alone.")
        .Fields(VONTRA_FIELDS(p_code, p_codeTracker, p_poseOffset));
}
